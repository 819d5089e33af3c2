#include "core/WaitForNextMove.h"

#include "core/LevelManager.h"

namespace cascade {

/// The handler's flag and the token, shared by copies of the condition.
struct WaitForNextMove::Subscription {
  std::shared_ptr<bool> fired = std::make_shared<bool>(false);
  unsigned long token = 0;
  bool live = false;

  void Drop() {
    if (live) LevelManager::OnTurnEnd.Unsubscribe(token);
    live = false;
  }
  ~Subscription() { Drop(); }
};

WaitForNextMove::WaitForNextMove() : sub_(std::make_shared<Subscription>()) {
  sub_->token = LevelManager::OnTurnEnd.Subscribe([fired = sub_->fired] { *fired = true; });
  sub_->live = true;
}

bool WaitForNextMove::keepWaiting() {
  if (!*sub_->fired) return true;
  sub_->Drop();
  return false;
}

}  // namespace cascade
