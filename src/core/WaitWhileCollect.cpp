/*
 * Takes one snapshot of the flights under way, so flights started later are not waited for.
 */
#include "core/WaitWhileCollect.h"

#include <algorithm>

#include "core/LevelManager.h"
#include "platform/SceneObject.h"
#include "targets/AnimateItems.h"

namespace cascade {

WaitWhileCollect::WaitWhileCollect() {
  const LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  for (const Ref<SceneObject>& flight : lm->animateItems) {
    const AnimateItems* a = flight ? flight->GetComponent<AnimateItems>() : nullptr;
    if (a && a->target) flights_.push_back(flight);
  }
}

bool WaitWhileCollect::keepWaiting() const {
  return std::any_of(flights_.begin(), flights_.end(), [](const Ref<SceneObject>& flight) {
    // A flight whose object is gone or already being destroyed counts as finished.
    return flight && !flight->IsDestroying();
  });
}

}  // namespace cascade
