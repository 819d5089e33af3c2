#pragma once
// Waiting for the next change of field.
#include <memory>

namespace cascade {

/// Subscribes to `LevelManager::OnSublevelChanged` when constructed and keeps waiting until it has
/// fired since then; on the first answer that it no longer waits it unsubscribes (as it does when
/// it goes away still waiting).
class WaitForSubLevelChange {
 public:
  WaitForSubLevelChange();
  bool keepWaiting();

 private:
  struct Subscription;
  std::shared_ptr<Subscription> sub_;
};

}  // namespace cascade
