/*
 * Awake notes the serial of the current session, and the routine begun in Start polls until a
 * controller is live under another serial, so the outgoing session cannot set off the restart
 * itself.
 */
#include "core/RestartLevel.h"

#include "core/LevelManager.h"
#include "menus/AnimationEventManager.h"
#include "platform/World.h"

namespace cascade {

RestartLevel* RestartLevel::Create() {
  if (RestartLevel* existing = Marker()) return existing;
  World& world = World::Current();
  SceneObject* obj = world.CreateObject(kObjectName);
  world.DontDestroyOnLoad(obj);
  return obj->AddComponent<RestartLevel>();
}

void RestartLevel::Awake() {
  marker_ = this;
  sessionAtCreation_ = LevelManager::SessionSerial();
}

void RestartLevel::Start() {
  StartCoroutine(WaitForNewSession());
}

void RestartLevel::OnDestroy() {
  // A marker that goes away late must not clear the reference to a newer one.
  if (marker_.get() == this) marker_.reset();
}

Routine RestartLevel::WaitForNewSession() {
  const uint64_t before = sessionAtCreation_;
  co_await WaitUntil(
      [before] { return LevelManager::THIS && LevelManager::SessionSerial() != before; });
  World& world = World::Current();
  if (world.activeScene() == "game") {
    LevelManager::Report("restart");
    AnimationEventManager::StartGame();
  }
  world.Destroy(gameObject());
}

}  // namespace cascade
