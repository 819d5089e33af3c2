#pragma once
// Waiting for the pieces of the field that are being destroyed.
#include <vector>

#include "platform/Object.h"

namespace cascade {

class Item;

/// Captures every piece of the current field (those being destroyed included) and keeps waiting
/// while any of them that still exists and is active is `destroying`. From `kRescueSeconds`
/// after construction on, each check first destroys again (no score, particles) such pieces
/// whose destruction is no longer at work (`Item::DestructionRunning`), so that a lost
/// destruction cannot hold the turn for ever while a long one is left to finish.
class WaitWhileDestroying {
 public:
  static constexpr double kRescueSeconds = 1;

  WaitWhileDestroying();
  bool keepWaiting();

 private:
  double startTime_;
  std::vector<Ref<Item>> items_;
};

}  // namespace cascade
