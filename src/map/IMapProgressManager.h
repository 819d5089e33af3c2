#pragma once
// Where the stars earned per level are kept.
#include <cstdint>

namespace cascade {

/// Storage of the stars earned on each level (0 = not completed).
class IMapProgressManager {
 public:
  virtual ~IMapProgressManager() = default;
  virtual int32_t LoadLevelStarsCount(int32_t level) = 0;
  virtual void SaveLevelStarsCount(int32_t level, int32_t starsCount) = 0;
  virtual void ClearLevelProgress(int32_t level) = 0;
};

}  // namespace cascade
