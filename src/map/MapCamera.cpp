#include "map/MapCamera.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/EventSystem.h"
#include "platform/Input.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace cascade {
namespace {

// The drift after a release: how fast it dies away, and screen pixels per world unit moved.
constexpr float kInertiaDamping = 10;
constexpr float kInertiaPixelsPerUnit = 30;
constexpr float kStill = 0.01f;

// A range that cannot hold the view keeps it at its middle.
float ClampRange(float v, float lo, float hi) {
  return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) / 2;
}

}  // namespace

void MapCamera::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadComponent(r, "Camera", camera);
  std::vector<float> b;
  if (r.Read("Bounds", b)) {
    if (b.size() != 4 || b[2] < b[0] || b[3] < b[1])
      r.FailAt("Bounds", "expected [min x, min y, max x, max y] with each max at least its min");
    Bounds = {b[0], b[1], b[2] - b[0], b[3] - b[1]};
  }
}

void MapCamera::Awake() {
  if (!camera) camera = GetComponent<Camera>();
}

Camera* MapCamera::Cam() const {
  return camera.get();
}

Vec2 MapCamera::Clamped(Vec2 p) const {
  const Camera* cam = Cam();
  const float h = cam ? cam->orthographicSize : 0;
  const float w = h * static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
  return {ClampRange(p.x, Bounds.x + w, Bounds.x + Bounds.w - w),
          ClampRange(p.y, Bounds.y + h, Bounds.y + Bounds.h - h)};
}

void MapCamera::SetPosition(Vec2 position) {
  Camera* cam = Cam();
  if (!cam) return;
  Transform& t = cam->transform();
  const Vec2 p = Clamped(position);
  t.SetPosition({p.x, p.y, t.position().z});
}

void MapCamera::MoveBy(Vec2 delta) {
  if (Camera* cam = Cam()) SetPosition(Vec2(cam->transform().position()) + delta);
}

void MapCamera::OnDisable() {
  touched = false;
  deltaV = {};
}

void MapCamera::Update() {
  Camera* cam = Cam();
  if (!cam) return;
  const Vec2 pointer = Input::mousePosition();
  if (Input::GetMouseButtonDown()) {
    _prevPosition = pointer;
    deltaV = {};
    // A press on a menu element is that element's, not a drag of the map.
    touched = !EventSystem::IsPointerOverUI();
  } else if (touched && Input::GetMouseButton()) {
    if (EventSystem::IsPointerOverUI()) {
      deltaV = {};
    } else {
      MoveBy(cam->ScreenToWorldPoint(_prevPosition) - cam->ScreenToWorldPoint(pointer));
      deltaV = _prevPosition - pointer;
    }
    _prevPosition = pointer;
  }
  if (Input::GetMouseButtonUp()) touched = false;
  if (!touched && !Input::GetMouseButton() && (deltaV.x != 0 || deltaV.y != 0)) {
    deltaV -= deltaV * (Time::deltaTime * kInertiaDamping);
    if (deltaV.Magnitude() < kStill) deltaV = {};
    // Screen rows grow downwards, the world upwards.
    MoveBy(Vec2{deltaV.x, -deltaV.y} / kInertiaPixelsPerUnit);
  }
  SetPosition(cam->transform().position());
}

}  // namespace cascade
