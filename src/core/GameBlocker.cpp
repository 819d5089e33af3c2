#include "core/GameBlocker.h"

#include <algorithm>

#include "core/LevelManager.h"
#include "platform/World.h"

namespace cascade {

void GameBlocker::Start() {
  if (LevelManager* lm = LevelManager::THIS) lm->_stopFall.emplace_back(this);
}

void GameBlocker::OnDisable() {
  // The object itself lives on (a pooled piece goes back to the pool normally).
  if (World::HasCurrent() && !IsDestroying()) Destroy(this);
}

void GameBlocker::OnDestroy() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  auto& list = lm->_stopFall;
  // Expired handles go too: they can no longer block anything.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<Object>& b) { return !b || b.get() == this; }),
             list.end());
}

}  // namespace cascade
