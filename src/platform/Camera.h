#pragma once
// The orthographic camera and the logical screen it maps to.
#include "platform/Component.h"
#include "platform/Math.h"

namespace cascade {

/// The logical screen in pixels (portrait 720 × 1280). The front end letterboxes it into any
/// window; input arrives in these units, origin at the top left, y down.
struct Screen {
  static inline int width = 720;
  static inline int height = 1280;
};

/// An orthographic camera: `orthographicSize` is half the visible height in world units.
class Camera : public Component {
 public:
  float orthographicSize = 6.4f;
  Color backgroundColor{0.1f, 0.1f, 0.15f, 1};

  /// The first enabled camera (the board's).
  static Camera* main();

  Vec2 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec2 world) const;
  /// World units per logical pixel.
  float UnitsPerPixel() const { return orthographicSize * 2 / static_cast<float>(Screen::height); }
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

}  // namespace cascade
