#pragma once
// Waiting for the end of the next turn.
#include <memory>

namespace cascade {

/// Subscribes to `LevelManager::OnTurnEnd` when constructed and keeps waiting until it has fired
/// since then; on the first answer that it no longer waits it unsubscribes (as it does when it
/// goes away still waiting).
class WaitForNextMove {
 public:
  WaitForNextMove();
  bool keepWaiting();

 private:
  struct Subscription;
  std::shared_ptr<Subscription> sub_;
};

}  // namespace cascade
