#pragma once
// The sprites of a colour component for one level number.
#include <cstdint>
#include <memory>
#include <vector>

namespace cascade {

class Sprite;

/// One sprite per colour index, used on level `level` (the first set serves every other level).
struct LevelSpriteSet {
  int32_t level = 0;
  std::vector<std::shared_ptr<Sprite>> Sprites;
};

}  // namespace cascade
