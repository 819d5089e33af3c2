#pragma once
// One collect flight: a copy of a target object's picture flies to its slot in the heads-up
// display, and the target counts it when it lands.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/AnimationCurve.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class SceneObject;
class Sprite;

/// A collect flight, listed in the session's `animateItems` while it runs.
class AnimateItems : public Component {
 public:
  /// Progress at which the flight lands (progress = seconds × speed).
  static constexpr float kEnd = 0.5f;
  /// Progress at which the picture is above its slot.
  static constexpr float kArriveX = 0.4f;
  static constexpr float kSpinDegreesPerSecond = 1000;

  Ref<SceneObject> linkObject;  ///< the object whose picture flies; may be none
  int32_t linkObjectHash = 0;   ///< `hashCode` of the square the picture comes from
  bool target = false;          ///< ends at a target slot: the turn waits for it

  /// Starts the flight of `obj`'s picture (or `sprite`) from `obj` to `destination`, at `scale`;
  /// `callBack` runs on landing.
  void InitAnimation(SceneObject* obj, Vec2 destination, Vec3 scale, std::function<void()> callBack,
                     std::shared_ptr<Sprite> sprite = nullptr);

  void FixedUpdate() override;

 private:
  void Land();

  Ref<SceneObject> picture_;
  std::function<void()> callBack_;
  AnimationCurve x_, y_;
  Vec3 scale_{1, 1, 1};
  float speed_ = 0.5f;
  double startTime_ = 0;
  bool flying_ = false;
};

}  // namespace cascade
