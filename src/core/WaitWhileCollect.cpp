#include "core/WaitWhileCollect.h"

#include <algorithm>

#include "core/LevelManager.h"
#include "core/TurnBoardSeams.h"
#include "platform/SceneObject.h"

namespace cascade {

WaitWhileCollect::WaitWhileCollect() {
  const LevelManager* lm = LevelManager::THIS;
  if (!lm || !TurnBoardSeams::FliesToTarget) return;
  for (const Ref<SceneObject>& flight : lm->animateItems)
    if (flight && TurnBoardSeams::FliesToTarget(*flight)) flights_.push_back(flight);
}

bool WaitWhileCollect::keepWaiting() const {
  return std::any_of(flights_.begin(), flights_.end(), [](const Ref<SceneObject>& flight) {
    return flight && !flight->IsDestroying();
  });
}

}  // namespace cascade
