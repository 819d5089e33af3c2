/*
 * Derives each target kind's goal from the level data. Two kinds add up their sub-target counts;
 * the other three count matching cells over all fields and store the result in the first
 * sub-target, replacing its count.
 */
#include "targets/TargetKinds.h"

#include "level/LevelData.h"
#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"

namespace cascade {

namespace {
int32_t SumOfSubTargets(const std::vector<SubTargetContainer>& subs) {
  int32_t sum = 0;
  for (const auto& s : subs) sum += s.count;
  return sum;
}

template <class Pred>
int32_t CountCells(const LevelData& levelData, Pred pred) {
  int32_t n = 0;
  for (const auto& field : levelData.fields)
    for (const auto& cell : field.levelSquares)
      if (pred(cell)) ++n;
  return n;
}
}  // namespace

void CollectItems::InitTarget(const LevelData&) {
  // The sum is added to amount, so repeated calls accumulate: 5 and 7 give 12, then 24.
  amount += SumOfSubTargets(subTargetContainers);
}

void Ingredients::InitTarget(const LevelData& levelData) {
  amount += SumOfSubTargets(subTargetContainers);
  // Copied after the sum so that it holds the full goal; the next line gives each field its own
  // zeroed tally.
  destAmount = amount;
  fulledCountPerLevel.assign(levelData.fields.size(), 0);
}

void JellyBlock::InitTarget(const LevelData& levelData) {
  description = LocalizationManager::GetText(TextIndex::SpreadJelly, "Spread the jelly everywhere");
  // The description is already set, so it is available even without sub-targets.
  if (subTargetContainers.empty()) return;
  subTargetContainers.front().count = CountCells(
      levelData, [](const SquareBlocks& c) { return c.block == SquareTypes::JellyBlock; });
}

void SolidBlock::InitTarget(const LevelData& levelData) {
  if (subTargetContainers.empty()) return;
  subTargetContainers.front().count = CountCells(levelData, [](const SquareBlocks& c) {
    // A cell with the block in both places still counts once.
    return c.block == SquareTypes::SolidBlock || c.obstacle == SquareTypes::SolidBlock;
  });
}

void SugarSquare::InitTarget(const LevelData& levelData) {
  if (subTargetContainers.empty()) return;
  subTargetContainers.front().count = CountCells(
      levelData, [](const SquareBlocks& c) { return c.block == SquareTypes::SugarSquare; });
}

}  // namespace cascade
