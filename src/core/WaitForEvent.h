#pragma once
// Waiting for the next firing of one of the session's events.
#include <memory>

#include "common/GameStateEvents.h"

namespace cascade {

/// Subscribes to `event` when constructed and keeps waiting until it has fired since then; on
/// the first answer that it no longer waits it unsubscribes (as it does when it goes away still
/// waiting).
class WaitForEvent {
 public:
  explicit WaitForEvent(GameStateEvents& event);
  bool keepWaiting();

 private:
  struct Subscription;
  std::shared_ptr<Subscription> sub_;
};

/// Waiting for the end of the next turn (`LevelManager::OnTurnEnd`).
struct WaitForNextMove : WaitForEvent {
  WaitForNextMove();
};

/// Waiting for the next change of field (`LevelManager::OnSublevelChanged`).
struct WaitForSubLevelChange : WaitForEvent {
  WaitForSubLevelChange();
};

}  // namespace cascade
