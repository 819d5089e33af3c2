#pragma once
// The time bonus marker a simple piece carries on levels limited by time.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class Animator;

/// On the marker object, a child of the piece that carries it. When the piece is destroyed the
/// marker stays where it was, plays its animation and adds seconds to a level being played.
class PlusFiveBonus : public Component {
 public:
  /// Seconds one marker adds.
  static constexpr int32_t kBonusSeconds = 5;
  /// The marker object outlives its piece by this long.
  static constexpr float kLingerSeconds = 1;

  Ref<SceneObject> sprite;  ///< the marker's picture; its own object when none is set
  Ref<Animator> animation;  ///< plays once the marker is released

  void Read(RecordReader& r, TemplateContext& ctx) override;
  /// Detaches from the piece and goes; adds kBonusSeconds while the level is being played.
  void Destroy();
};

}  // namespace cascade
