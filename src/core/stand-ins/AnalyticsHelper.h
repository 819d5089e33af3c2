#pragma once
// Stand-in for the level analytics: sends the level-end events straight to the sink; the
// analytics work replaces it.
#include <cstdint>

#include "platform/Analytics.h"

namespace cascade {

/// The level events of a finished level, each with the level number.
class AnalyticsHelper {
 public:
  static void endLevel(int32_t level) { Analytics::LogEvent("END", "LEVEL", level); }
  static void levelSuccess(int32_t level) {
    Analytics::LogEvent("SUCCESS", "LEVEL", level);
    endLevel(level);
  }
  static void levelFail(int32_t level) {
    Analytics::LogEvent("FAIL", "LEVEL", level);
    endLevel(level);
  }
};

}  // namespace cascade
