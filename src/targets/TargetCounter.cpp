#include "targets/TargetCounter.h"

#include <algorithm>

#include "level/LevelData.h"

namespace cascade {

TargetCounter::TargetCounter(std::string templ, int32_t count_,
                             const std::vector<SpriteObject>& sprites, int32_t color_,
                             std::optional<TargetContainer> container, bool notFinishUntilMoveOut,
                             TargetObject entry_, const LevelData* level)
    : targetTemplate(std::move(templ)),
      count(count_),
      color(color_),
      targetLevel(std::move(container)),
      NotFinishUntilMoveOut(notFinishUntilMoveOut),
      entry(std::move(entry_)) {
  if (!level) level = LevelData::THIS;
  if (targetLevel && targetLevel->name == "Stars" && entry.ShowTheScoreForStar.ShowTheScore) {
    showScores = true;
    if (level) {
      if (count == 1)
        count = level->star1;
      else if (count == 2)
        count = level->star2;
      else if (count == 3)
        count = level->star3;
    }
  }
  extraObjects.reserve(sprites.size());
  for (const auto& s : sprites) extraObjects.push_back(s.icon);
  if (!sprites.empty()) {
    auto ui = std::find_if(sprites.begin(), sprites.end(),
                           [](const SpriteObject& s) { return s.uiSprite; });
    extraObject = ui != sprites.end() ? ui->icon : sprites.front().icon;
  }
  count = GetCountForSquares(false);
  Savecount = preCount = count;
  if (targetLevel) collectingAction = targetLevel->collectAction;
}

const std::string& TargetCounter::GetTargetName() const {
  static const std::string none;
  return targetLevel ? targetLevel->name : none;
}

int32_t TargetCounter::GetCountForSquares(bool subLevel) {
  if (!targetLevel || targetLevel->setCount != SetCount::FromLevel) return count;
  switch (targetLevel->collectAction) {
    case CollectingTypes::ReachBottom:
      return count;
    case CollectingTypes::Spread:
      return CountFromBoard ? CountFromBoard(*this, subLevel) : 0;
    case CollectingTypes::Destroy:
    case CollectingTypes::Clear:
      count = CountFromBoard ? CountFromBoard(*this, false) : 0;
      if (!subLevel) return count;
      return CountFromBoard ? CountFromBoard(*this, true) : 0;
  }
  return count;
}

void TargetCounter::changeCount(int32_t delta) {
  int32_t v = count + delta;
  count = preCount = std::max(v, 0);
  if (v <= 0 && OnCountDepleted) OnCountDepleted(*this);
}

int32_t TargetCounter::GetCount(bool game) {
  if (!IsTargetStars()) {
    if (!game) return std::max(GetCountForSquares(false), 0);
    if (collectingAction == CollectingTypes::Spread) return countALlsquares - count;
  }
  return count;
}

bool TargetCounter::IsTotalTargetReached() {
  return GetCountForSquares(false) < 1;
}

bool TargetCounter::IsTargetReachedSublevel() {
  if (targetLevel && targetLevel->CanSwithSublevel) return true;
  if (collectingAction == CollectingTypes::ReachBottom && FieldIngredientsGone) {
    if (std::optional<bool> gone = FieldIngredientsGone()) return *gone;
  }
  return GetCountForSquares(true) < 1;
}

}  // namespace cascade
