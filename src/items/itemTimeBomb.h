#pragma once
// The kind component of TimeBomb pieces.
#include <cstdint>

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

  int32_t timer = 10;  ///< moves left before it goes off (template)

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  /// Late so the counter shows the moves left after this frame's moves were counted.
  void LateUpdate() override;

  TextRenderer* counterText() const { return counter_.get(); }

 private:
  Ref<TextRenderer> counter_;
};

}  // namespace cascade
