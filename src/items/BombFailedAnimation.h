#pragma once
// The last moments of a time bomb that went off: it swells, shakes and bursts.
#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

/// On the time bomb template. Runs in physics steps so the shake has the same rhythm at any
/// frame rate.
class BombFailedAnimation : public Component {
 public:
  /// The visual swells to this many times its scale on its way.
  static constexpr float kSwell = 1.3f;
  /// Nearer to the end point than this, the visual does not swell.
  static constexpr float kSwellDistance = 0.5f;
  static constexpr float kShakeSeconds = 1;
  /// The shake's reach in world units at its start, and how much it loses per step.
  static constexpr float kShakeStart = 0.03f;
  static constexpr float kShakeDrop = 0.002f;
  /// Degrees of turn per unit of shake reach.
  static constexpr float kShakeTurn = 0.2f;
  static constexpr int kVisualOrder = 5;
  static constexpr int kWaveOrder = 15;
  static constexpr float kWaveSeconds = 1;
  /// Growth per second of the shock wave in every axis, and its speed along the view axis.
  static constexpr float kWaveGrowth = 25;
  static constexpr float kWaveDepthSpeed = 150;

  Ref<SceneObject> obj;   ///< the visual that shakes and disappears
  Ref<SceneObject> wave;  ///< an optional shock wave

  void Read(RecordReader& r, TemplateContext& ctx) override;
  /// Starts the animation; `myCallback` runs at its end.
  void BombFailed(Vec3 endPos, float speed, bool hide, std::function<void()> myCallback);

 private:
  Routine Run(Vec3 endPos, float speed, bool hide, std::function<void()> myCallback);
};

}  // namespace cascade
