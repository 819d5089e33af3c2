/*
 * Starts a coroutine on the session that finishes at once, provided the session's object is active
 * in the scene.
 */
#include "core/WaitForSecCustom.h"

#include "core/LevelManager.h"
#include "platform/SceneObject.h"

namespace cascade {
namespace {

Routine Nothing() {
  co_return;
}

}  // namespace

WaitForSecCustom::WaitForSecCustom() {
  LevelManager* lm = LevelManager::THIS;
  if (lm && lm->gameObject() && lm->gameObject()->activeInHierarchy())
    lm->StartCoroutine(Nothing());
}

}  // namespace cascade
