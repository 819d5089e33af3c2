#pragma once
// Fitting the logical screen into a window of any shape.
#include "platform/Camera.h"
#include "platform/Math.h"

namespace cascade {

/// Where the logical screen sits in an output of `width` × `height`: scaled to fit with its
/// aspect kept and centred, bars filling the rest.
struct Letterbox {
  float x = 0, y = 0;  ///< top left of the logical screen in output units
  float scale = 1;     ///< output units per logical pixel

  static Letterbox Fit(float width, float height) {
    Letterbox b;
    if (width <= 0 || height <= 0) return b;
    const float lw = static_cast<float>(Screen::width), lh = static_cast<float>(Screen::height);
    b.scale = std::min(width / lw, height / lh);
    b.x = (width - lw * b.scale) / 2;
    b.y = (height - lh * b.scale) / 2;
    return b;
  }
  /// An output point in logical pixels (outside 0..width/height when over a bar).
  Vec2 ToLogical(Vec2 output) const { return {(output.x - x) / scale, (output.y - y) / scale}; }
  /// The logical screen's rectangle in output units.
  Rect Area() const {
    return {x, y, static_cast<float>(Screen::width) * scale,
            static_cast<float>(Screen::height) * scale};
  }
};

}  // namespace cascade
