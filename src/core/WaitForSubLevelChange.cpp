/*
 * Turns an event into a condition that can be polled: the handler sets a shared flag, and the
 * first check that sees it set drops the subscription.
 */
#include "core/WaitForSubLevelChange.h"

#include "core/LevelManager.h"

namespace cascade {

/// The handler's flag and the token, shared by copies of the condition.
struct WaitForSubLevelChange::Subscription {
  std::shared_ptr<bool> fired = std::make_shared<bool>(false);
  unsigned long token = 0;
  bool live = false;

  void Drop() {
    if (live) LevelManager::OnSublevelChanged.Unsubscribe(token);
    live = false;
  }
  ~Subscription() { Drop(); }
};

WaitForSubLevelChange::WaitForSubLevelChange() : sub_(std::make_shared<Subscription>()) {
  // The handler captures only the flag; holding the subscription itself would keep it alive and
  // stop its destructor from unsubscribing.
  sub_->token = LevelManager::OnSublevelChanged.Subscribe([fired = sub_->fired] { *fired = true; });
  sub_->live = true;
}

bool WaitForSubLevelChange::keepWaiting() {
  if (!*sub_->fired) return true;
  sub_->Drop();
  return false;
}

}  // namespace cascade
