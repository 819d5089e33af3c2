#pragma once
// Fits the game camera to the field being played on the current screen.
#include "platform/Component.h"
#include "platform/Math.h"

namespace cascade {

/// Supplies the camera size, the centre offset and the field offset for the board screen. The
/// size shows the whole current field with a margin, whichever of its width or height needs more.
class OrientationGameCameraHandle : public Component {
 public:
  /// Shift of the camera from the fields' row when it is placed beside them.
  Vec2 offsetFieldPosition{0, 0};
  /// Shift of the camera from a field's centre (room for the panels above or below it).
  Vec2 centerOffset{0, 0};
  /// Free space around the field, in cells.
  float marginCells = 1.0f;
  /// The camera never gets smaller than this, so small fields do not fill the screen.
  float minCameraSize = 5.3f;

  float GetCameraSize() const;
  Vec2 GetCenterOffset() const { return centerOffset; }
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

}  // namespace cascade
