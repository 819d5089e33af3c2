#include "items/LongDestroyingKind.h"

#include <utility>

namespace cascade {

void LongDestroyingKind::OnTakenFromPool() {
  ItemKind::OnTakenFromPool();
  // A reused piece starts clean: the effect and its waiters belong to one use only.
  longDestroying = false;
  onFinished_.clear();
}

void LongDestroyingKind::SecondPartDestroyAnimation(std::function<void()> callback) {
  if (!longDestroying) {
    if (callback) callback();
    return;
  }
  onFinished_.push_back(std::move(callback));
}

void LongDestroyingKind::EndLongDestroy() {
  longDestroying = false;
  std::vector<std::function<void()>> done;
  done.swap(onFinished_);
  for (auto& fn : done)
    if (fn) fn();
}

}  // namespace cascade
