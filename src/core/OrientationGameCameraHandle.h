#pragma once
// Fits the game camera to the field being played on the current screen.
#include "platform/Component.h"
#include "platform/Math.h"

namespace cascade {

class FieldBoard;

/// Supplies the camera size, the centre offset and the field offset for the board screen. The
/// field with everything drawn around it (entry arrows, spawners) is fitted, with a margin,
/// into the part of the screen the panels leave free: between `topInset` and `bottomInset`.
class OrientationGameCameraHandle : public Component {
 public:
  /// Shift of the camera from the fields' row when it is placed beside them.
  Vec2 offsetFieldPosition{0, 0};
  /// Extra shift of the camera from where the fit puts it.
  Vec2 centerOffset{0, 0};
  /// Free space around the field, in cells.
  float marginCells = 0.25f;
  /// The camera never gets smaller than this, so small fields do not fill the screen.
  float minCameraSize = 5.3f;
  /// Logical pixels covered by the panels above and below the board; the screen's panels set
  /// them from their own layout.
  float topInset = 0, bottomInset = 0;

  float GetCameraSize() const;
  /// From the current field's pivot to where the camera looks.
  Vec2 GetCenterOffset() const;
  void Read(RecordReader& r, TemplateContext& ctx) override;

  /// What the field shows, in world units: its squares and the decorations and spawners drawn
  /// around them. Empty (w = 0) for a field without squares.
  static Rect DrawnBounds(const FieldBoard& field);
  /// The size that fits `bounds` (plus `margin` world units on every side) into the free part
  /// of the screen.
  float FitSize(const Rect& bounds, float margin) const;

 private:
  /// The free part of the screen in logical pixels: its height and its centre's distance below
  /// the screen's centre.
  float FreeHeight() const;
  float FreeCentreDrop() const;
};

}  // namespace cascade
