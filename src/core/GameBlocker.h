#pragma once
// The fall blocker.
#include "platform/Component.h"

namespace cascade {

/// Put on an object (an effect, a piece during an explosion or a bonus swap) whose presence must
/// keep pieces from falling. It registers with the session's `_stopFall` when it starts, removes
/// itself (the component only) when disabled, and leaves the list when destroyed.
class GameBlocker : public Component {
 public:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace cascade
