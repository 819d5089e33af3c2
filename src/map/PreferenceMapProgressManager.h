#pragma once
// Stars per level in the preference store: the one place that knows their key.
#include <string>

#include "map/IMapProgressManager.h"

namespace cascade {

/// Keeps each level's stars under "Level.007.StarsCount" and saves the store at every write.
class PreferenceMapProgressManager : public IMapProgressManager {
 public:
  /// The key of a level's stars: the number zero-padded to three digits.
  static std::string StarsKey(int32_t level);

  int32_t LoadLevelStarsCount(int32_t level) override;
  void SaveLevelStarsCount(int32_t level, int32_t starsCount) override;
  void ClearLevelProgress(int32_t level) override;
};

}  // namespace cascade
