#pragma once
// The level events sent to the analytics sink, each with the level number as "LEVEL".
#include <cstdint>

namespace cascade {

class AnalyticsHelper {
 public:
  /// "START": every level loaded from storage, also for the level-start menu.
  static void startLevel(int32_t level);
  /// "END".
  static void endLevel(int32_t level);
  /// "SUCCESS", then "END".
  static void levelSuccess(int32_t level);
  /// "FAIL", then "END".
  static void levelFail(int32_t level);

 private:
  static void Send(const char* name, int32_t level);
};

}  // namespace cascade
