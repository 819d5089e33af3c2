#pragma once
// The hand of the level tutorial: it moves from the hinted piece along the hinted move.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class Item;
class TutorialManager;

/// On the hand inside the tutorial overlay. Each time it is shown it takes the move finder's
/// hint: only the hinted piece may then be touched, and the hand slides along its move.
///
/// Template: {"type": "HandTutorial", "tutorialManager": PATH}.
class HandTutorial : public Component {
 public:
  /// Where the hand's fingertip sits from its origin, so that it lands on the piece.
  static constexpr Vec3 kFingerOffset{0.5f, -0.5f, 0};
  static constexpr float kSpeed = 1;  ///< world units per second

  Ref<TutorialManager> tutorialManager;
  Ref<Item> tipItem;  ///< the hinted piece
  Vec3 vDirection{};  ///< the hinted move direction

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static Routine Animate(Ref<HandTutorial> self);
};

}  // namespace cascade
