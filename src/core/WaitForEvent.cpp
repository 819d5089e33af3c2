/*
 * Turns an event into a condition that can be polled: the constructor subscribes a handler that
 * raises a flag, and keepWaiting reads it. A firing before construction is not seen.
 */
#include "core/WaitForEvent.h"

#include "core/LevelManager.h"

namespace cascade {

/// The handler's flag and the token, shared by copies of the condition.
struct WaitForEvent::Subscription {
  GameStateEvents& event;
  std::shared_ptr<bool> fired = std::make_shared<bool>(false);
  unsigned long token = 0;
  bool live = false;

  explicit Subscription(GameStateEvents& e) : event(e) {}
  void Drop() {
    if (live) event.Unsubscribe(token);
    live = false;
  }
  ~Subscription() { Drop(); }
};

WaitForEvent::WaitForEvent(GameStateEvents& event) : sub_(std::make_shared<Subscription>(event)) {
  // The handler holds the flag alone, not the Subscription, so the event does not keep the
  // Subscription alive and its destructor can still unsubscribe.
  sub_->token = event.Subscribe([fired = sub_->fired] { *fired = true; });
  sub_->live = true;
}

bool WaitForEvent::keepWaiting() {
  if (!*sub_->fired) return true;
  sub_->Drop();
  return false;
}

WaitForNextMove::WaitForNextMove() : WaitForEvent(LevelManager::OnTurnEnd) {}
WaitForSubLevelChange::WaitForSubLevelChange() : WaitForEvent(LevelManager::OnSublevelChanged) {}

}  // namespace cascade
