#pragma once
// The marker on a piece or block layer that counts for a target.
#include "platform/Component.h"
#include "platform/Event.h"

namespace cascade {

class SceneObject;

/// Marks its object as a target object. Its destruction is announced to the level's target logic,
/// except while the program quits (objects then go in any order).
class TargetComponent : public Component {
 public:
  static inline Event<SceneObject*> OnDestroyEvent;

  void OnDestroy() override;

  /// Adds a marker to `obj` unless it carries one; returns the marker.
  static TargetComponent* Attach(SceneObject& obj);
};

}  // namespace cascade
