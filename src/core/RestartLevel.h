#pragma once
// The restart marker: survives the reload of the game scene and starts the level again in it.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

/// Created by a restart on an object kept across scene loads. Once a new session controller
/// exists it starts the level (in the scene named "game") and removes itself. While it exists the
/// new controller shows the map instead of a test start.
class RestartLevel : public Component {
 public:
  /// The object name of the marker.
  static constexpr const char* kObjectName = "RestartLevel";

  /// Makes the marker (one at a time; an existing one is kept).
  static RestartLevel* Create();
  /// The live marker, or null.
  static RestartLevel* Marker() { return marker_.get(); }
  static bool Exists() { return marker_.get() != nullptr; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Routine WaitForNewSession();
  uint64_t sessionAtCreation_ = 0;
  static inline Ref<RestartLevel> marker_;
};

}  // namespace cascade
