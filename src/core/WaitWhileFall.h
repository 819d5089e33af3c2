#pragma once
// Waiting for the pieces of the field to stop falling.
#include <vector>

#include "platform/Object.h"

namespace cascade {

class Item;

/// Captures every piece of the current field (those being destroyed included) and keeps waiting
/// while any of them that still exists and is active is `falling`.
class WaitWhileFall {
 public:
  /// The flag is not used; callers pass it for historical reasons.
  explicit WaitWhileFall(bool unused = false);
  bool keepWaiting() const;

 private:
  std::vector<Ref<Item>> items_;
};

}  // namespace cascade
