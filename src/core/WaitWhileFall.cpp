/*
 * Takes one snapshot of the field's pieces and then polls their falling flags, so pieces created
 * later are not waited for.
 */
#include "core/WaitWhileFall.h"

#include <algorithm>

#include "board/FieldBoard.h"
#include "core/LevelManager.h"
#include "items/Item.h"

namespace cascade {

WaitWhileFall::WaitWhileFall(bool /*unused*/) {
  const LevelManager* lm = LevelManager::THIS;
  if (const FieldBoard* field = lm ? lm->Field() : nullptr)
    for (Item* item : field->GetItems(false, nullptr, false)) items_.emplace_back(item);
}

bool WaitWhileFall::keepWaiting() const {
  return std::any_of(items_.begin(), items_.end(), [](const Ref<Item>& ref) {
    const Item* item = ref.get();
    // A removed, inactive or dying piece is skipped even with its falling flag still set, so it
    // cannot hold the wait.
    return item && item->gameObject() && item->gameObject()->activeInHierarchy() &&
           !item->gameObject()->IsDestroying() && item->falling;
  });
}

}  // namespace cascade
