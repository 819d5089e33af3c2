#pragma once
// Stand-in for the advertisement hooks: state entries are only counted; the advertisement
// work replaces it.
#include <map>

#include "common/GameState.h"

namespace cascade {

/// Counts state entries; shows nothing.
class AdsManager {
 public:
  static inline std::map<GameState, int> calls;
  static inline int rewardedCached = 0;
  static void CheckAdsEvents(GameState state) { ++calls[state]; }
  static void CacheRewarded() { ++rewardedCached; }
};

}  // namespace cascade
