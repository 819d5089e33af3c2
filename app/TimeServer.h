#pragma once
// A small time endpoint for development and tests: GET /time (or /) answers the current
// date-time as text ("2024-05-01 12:00:00", UTC).
#include <functional>
#include <memory>
#include <string>

#include "economy/DateText.h"

namespace cascade {

class TimeServer {
 public:
  TimeServer();
  ~TimeServer();
  TimeServer(const TimeServer&) = delete;
  TimeServer& operator=(const TimeServer&) = delete;

  /// Where the answers come from; empty: the system clock.
  std::function<DateTime()> clock;
  /// Replaces the answer body (tests: garbage, nothing).
  std::function<std::string()> body;
  /// Seconds each answer waits before it is sent (tests: an endpoint that never answers in time).
  double delay = 0;

  /// Listens on 127.0.0.1:`port` (0: any free port) on a thread of its own. False with `error`
  /// set when the port cannot be taken.
  bool Start(int port, std::string& error);
  void Stop();
  int port() const { return port_; }
  std::string Url() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace cascade
