#pragma once
// The map's camera: dragged by the pointer, drifting on after a release, kept inside the map.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class Camera;

class MapCamera : public Component {
 public:
  /// The camera moved; its own object's camera unless set.
  Ref<Camera> camera;
  /// The rectangle the camera's view stays inside (world units).
  Rect Bounds{-3.2f, -6, 6.4f, 12};

  /// Moves the camera to `position`, kept inside the bounds.
  void SetPosition(Vec2 position);
  /// The centre the camera may take nearest to `position`.
  Vec2 Clamped(Vec2 position) const;

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

  // Drag state: the pointer's last place, its last move (screen pixels), held on the map.
  Vec2 _prevPosition{};
  Vec2 deltaV{};
  bool touched = false;

 private:
  Camera* Cam() const;
  void MoveBy(Vec2 delta);
};

}  // namespace cascade
