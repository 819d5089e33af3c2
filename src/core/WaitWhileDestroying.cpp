#include "core/WaitWhileDestroying.h"

#include <algorithm>

#include "board/FieldBoard.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "platform/Time.h"

namespace cascade {
namespace {

bool Present(const Ref<Item>& item) {
  const Item* i = item.get();
  return i && i->gameObject() && i->gameObject()->activeInHierarchy() &&
         !i->gameObject()->IsDestroying();
}

}  // namespace

WaitWhileDestroying::WaitWhileDestroying() : startTime_(Time::time) {
  const LevelManager* lm = LevelManager::THIS;
  if (const FieldBoard* field = lm ? lm->Field() : nullptr)
    for (Item* item : field->GetItems(false, nullptr, false)) items_.emplace_back(item);
}

bool WaitWhileDestroying::keepWaiting() {
  if (Time::time - startTime_ > kRescueSeconds) {
    // Collected first: destroying a piece may change the board under the walk.
    std::vector<Ref<Item>> stuck;
    // A destruction still at work (its routine, a blast, a wipe or a flight) is not stuck:
    // running it again would score and clear twice.
    for (const Ref<Item>& item : items_)
      if (Present(item) && item->destroying && !item->DestructionRunning()) stuck.push_back(item);
    for (const Ref<Item>& item : stuck) {
      if (!Present(item) || item->DestructionRunning()) continue;
      item->StopDestroy();
      item->DestroyItem(false, true, nullptr, false);
    }
  }
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [](const Ref<Item>& item) { return !Present(item); }),
               items_.end());
  return std::any_of(items_.begin(), items_.end(),
                     [](const Ref<Item>& item) { return item->destroying; });
}

}  // namespace cascade
