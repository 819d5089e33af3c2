#pragma once
// Stand-in for the player economy: a plain life counter; the economy's own work replaces it.
#include <algorithm>
#include <cstdint>
#include <string>

namespace cascade {

/// Lives as a plain counter (not stored), the rating offer and the gem reward as records.
class InitScript {
 public:
  static inline int32_t lifes = 5;
  static inline int32_t CapOfLife = 5;
  /// When set, a won level keeps the life it cost.
  static inline bool losingLifeEveryGame = false;
  static inline int32_t ShowRateEvery = 0;  ///< 0: the rating dialog is never offered
  static inline std::string DateOfExit;
  static inline int32_t rateShown = 0;     ///< times the rating dialog was offered
  static inline int32_t gemsRewarded = 0;  ///< gems handed out by the reward popup

  static int32_t GetLife() { return lifes; }
  /// Never below zero, whoever asks.
  static void SpendLife(int32_t count) { lifes = std::max(0, lifes - count); }
  static void AddLife(int32_t count) { lifes = std::min(CapOfLife, lifes + count); }
  static void ShowRate() { ++rateShown; }
  static void ShowGemsReward(int32_t amount) { gemsRewarded += amount; }
};

}  // namespace cascade
