#include "items/ColorGenerator.h"

#include <vector>

#include "board/Square.h"
#include "core/LevelManager.h"
#include "level/LevelData.h"
#include "platform/Random.h"

namespace cascade {

namespace {
/// Pressure at which a colour would come too close to a line.
constexpr int32_t kExcludedPressure = 2;
}  // namespace

int32_t ColorGenerator::GenColor(const Square* square, int32_t maxColors, int32_t, bool) {
  const LevelData* level = LevelManager::CurrentLevel();
  const int32_t n = level ? level->colorLimit : maxColors;
  if (n <= 0) return 0;
  std::vector<bool> excluded(static_cast<size_t>(n), false);
  int32_t excludedCount = 0;
  if (square)
    for (int32_t c = 0; c < n; ++c)
      if (square->GetMatchColorAround(c) >= kExcludedPressure) {
        excluded[static_cast<size_t>(c)] = true;
        ++excludedCount;
      }
  int32_t r = Random::Range(0, n);
  // At least two colours are free whenever the loop runs, so it ends.
  while (excluded[static_cast<size_t>(r)] && excludedCount < n - 1) r = Random::Range(0, n);
  return r;
}

}  // namespace cascade
