#pragma once
// The kind component of TimeBomb pieces.
#include <cstdint>
#include <functional>

#include "items/ItemKind.h"
#include "platform/Object.h"

namespace cascade {

class TextRenderer;

/// A time bomb: counts down the moves until it goes off, and shows the moves left on itself.
class itemTimeBomb : public ItemKind {
 public:
  /// Name of the child object that shows the counter.
  static constexpr const char* kCounterName = "Counter";
  /// Line height of the counter, world units.
  static constexpr float kCounterFontSize = 0.45f;

  /// A bomb never starts with fewer moves than this, whatever its field asks.
  static constexpr int32_t kMinStartTimer = 10;
  static constexpr const char* kExplosionClip = "explosion";
  /// Speed of the swell of the failure animation.
  static constexpr float kFailedAnimationSpeed = 10;

  int32_t timer = 10;       ///< moves left before it goes off; never below 0
  int32_t startTimer = 10;  ///< the value `timer` started with
  /// Runs at the end of the failure animation when its caller gives no callback.
  std::function<void()> OnExlodeAnimationFinished;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Late so the counter shows the moves left after this frame's moves were counted; also arms
  /// a bomb that has just been placed on its field.
  void LateUpdate() override;
  bool SleepsWhileResting() const override { return false; }
  /// The bomb's square takes a hit, the bomb goes off and leaves the board.
  void Destroy(Item* item1, Item* item2) override;
  /// One move has been played: one step down, unless another field is being played.
  void OnTurnEnd();
  /// Shows `timer` on the counter.
  void UpdateTimer();
  /// The bomb goes off for good (the player gave up): the level has no moves left, the counter
  /// goes out and the failure animation runs, then `callback`.
  void ExlodeAnimation(bool hide, std::function<void()> callback = nullptr);

  TextRenderer* counterText() const { return counter_.get(); }
  /// The field the bomb stands on, null while it has none.
  FieldBoard* OwnField() const;

 private:
  /// Reads the start value from the bomb's own field once the bomb knows it.
  void Arm();

  Ref<TextRenderer> counter_;
  bool armed_ = false;
};

}  // namespace cascade
