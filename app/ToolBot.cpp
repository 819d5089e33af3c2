// `cascade bot LEVEL`: plays the level many times with a move policy and prints how it went.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "Bot.h"
#include "HeadlessSession.h"
#include "Tools.h"
#include "platform/Log.h"

namespace cascade {
namespace {

// An absent option counts as success and leaves out alone, so the caller must put the default
// there first. Accepted values run from low to 1000000; "12x" fails because strtol stops at the x.
bool WholeNumber(const Options& o, const char* name, int low, int& out, std::string& error) {
  const std::string* text = o.Extra(name);
  if (!text) return true;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text->c_str(), &end, 10);
  if (text->empty() || *end != '\0' || errno != 0 || v < low || v > 1000000) {
    error = std::string(name) + " takes a whole number of " + std::to_string(low) +
            " or more, not '" + *text + "'";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int RunBotTool(const Options& o) {
  if (o.positional.size() != 1) {
    Log::Error("bot", "give one level number (cascade bot LEVEL)");
    return 2;
  }
  BotSettings s;
  if (!ParseLevelNumber(o.positional[0], s.level)) {
    Log::Error("bot", std::string("'") + o.positional[0] + "' is not a level number");
    return 2;
  }
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is asked
  // for.
  s.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string error;
  // Without --runs the default from BotSettings stays in place.
  if (!WholeNumber(o, "--runs", 1, s.runs, error) ||
      !WholeNumber(o, "--threads", 1, s.threads, error)) {
    Log::Error("bot", error);
    return 2;
  }
  if (const std::string* p = o.Extra("--policy")) {
    if (*p == "hint") {
      s.policy = BotPolicy::Hint;
    } else if (*p == "greedy") {
      s.policy = BotPolicy::Greedy;
    } else {
      Log::Error("bot", "--policy is hint or greedy, not '" + *p + "'");
      return 2;
    }
  }
  // The fixed fallback seed means that two plain runs start from the same seed.
  s.seed = o.seed.value_or(1);
  s.dataRoots = o.dataRoots;
  BotReport r;
  if (!RunBot(s, r, error)) {
    Log::Error("bot", error);
    return 1;
  }
  // Returns before the printf lines so that standard output holds nothing but the one JSON object.
  if (o.HasFlag("--json")) {
    std::cout << JsonLine(BotReportJson(r)) << "\n";
    return 0;
  }
  // passRate is a fraction, so 0.25 prints as 25.0 %.
  std::printf("level %d, %s policy: %d runs, %d won (%.1f %%)\n", r.level,
              s.policy == BotPolicy::Hint ? "hint" : "greedy", r.runs, r.wins, 100 * r.passRate);
  std::printf("moves used: mean %.2f, median %d, 90th percentile %d\n", r.movesMean, r.movesP50,
              r.movesP90);
  // The index into stars is the number of stars earned; index 0 counts the runs that got none.
  std::printf("stars: none %d, one %d, two %d, three %d\n", r.stars[0], r.stars[1], r.stars[2],
              r.stars[3]);
  std::printf("score: mean %.1f\n", r.scoreMean);
  std::printf("%.0f moves per second\n", r.movesPerSecond);
  return 0;
}

}  // namespace cascade
