#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "TimeServer.h"
#include "Tools.h"
#include "platform/Log.h"

namespace cascade {

// Serves the time until interrupted (Ctrl-C or a TERM signal).
int RunTimeServerTool(const Options& options) {
  int port = 8642;
  if (const std::string* p = options.Extra("--port")) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p->c_str(), &end, 10);
    if (p->empty() || errno != 0 || *end != '\0' || v < 0 || v > 65535) {
      Log::Error("", "--port takes a port number from 0 to 65535, not '" + *p + "'");
      return 2;
    }
    port = static_cast<int>(v);
  }
  if (!options.positional.empty()) {
    Log::Error("", "time-server takes no arguments, not '" + options.positional[0] + "'");
    return 2;
  }
  // The signals are taken by sigwait below, not by a handler on some thread of the server.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  TimeServer server;
  std::string error;
  if (!server.Start(port, error)) {
    Log::Error("", error);
    return 1;
  }
  std::cout << JsonLine({{"listening", server.Url()}}) << std::endl;
  int sig = 0;
  sigwait(&signals, &sig);
  server.Stop();
  return 0;
}

}  // namespace cascade
