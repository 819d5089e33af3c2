#pragma once
// Waiting for the collect flights that end at a target slot.
#include <vector>

#include "platform/Object.h"

namespace cascade {

class SceneObject;

/// Captures the session's running collect flights that fly to a target and keeps waiting while
/// any of them still exists.
class WaitWhileCollect {
 public:
  WaitWhileCollect();
  bool keepWaiting() const;

 private:
  std::vector<Ref<SceneObject>> flights_;
};

}  // namespace cascade
