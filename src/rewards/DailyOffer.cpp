#include "rewards/DailyOffer.h"

#include "core/LevelManager.h"
#include "economy/ServerTime.h"
#include "menus/AnimationEventManager.h"
#include "menus/MenuReference.h"
#include "platform/SceneObject.h"
#include "rewards/DailyReward.h"
#include "rewards/DailyStreak.h"

namespace cascade {
namespace {

/// A popup is up (a result, a shop, a menu): the offer waits for the map to be bare.
bool PopupOpen() {
  MenuReference* m = MenuReference::THIS;
  if (!m) return false;
  for (const auto& child : m->gameObject()->children())
    if (child->activeInHierarchy() && child->GetComponent<AnimationEventManager>()) return true;
  return false;
}

}  // namespace

void DailyOffer::Update() {
  if (!ServerTime::dateReceived || LevelManager::GetGameStatus() != GameState::Map) return;
  const DateTime now = ServerTime::Now();
  const int64_t day = DailyStreak::Day(now);
  if (day == checkedDay_ || PopupOpen()) return;
  SceneObject* popup = MenuReference::Popup("Daily");
  DailyReward* daily = popup ? popup->GetComponent<DailyReward>() : nullptr;
  if (!daily) return;
  checkedDay_ = day;
  if (DailyStreak::Load(now, static_cast<int32_t>(daily->days.size())).due)
    MenuReference::Show("Daily");
}

}  // namespace cascade
