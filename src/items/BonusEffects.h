#pragma once
// Short-lived effects of bonus pieces: the line flash of a striped piece and the package blast.
#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class Item;

/// Fades the object's sprites out while stretching them, then removes the object.
class LineFlash : public Component {
 public:
  float seconds = 0.35f;
  float endScaleX = 1.f;   ///< along the line
  float endScaleY = 0.2f;  ///< across it: the beam narrows as it fades

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Start() override;
};

/// The package blast: pushes the visuals of the pieces in up to `rings` rings around the
/// package away from it and lets them spring back, nearer rings further.
class ExplosionAround : public Component {
 public:
  int rings = 3;
  float push = 0.3f;      ///< world units for the first ring
  float seconds = 0.18f;  ///< out, and the same back
  float lifetime = 1.f;
  Ref<Item> item;  ///< the package that exploded

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Start() override;
};

}  // namespace cascade
