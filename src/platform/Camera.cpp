/*
 * Converts between logical pixels and world units around the camera's position, or around the
 * origin when it has no object. The y axis flips because screen y grows downwards.
 */
#include "platform/Camera.h"

#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

namespace cascade {

Camera* Camera::main() {
  return World::HasCurrent() ? World::Current().FindObjectOfType<Camera>() : nullptr;
}

// With size 6.4 and height 1280 a pixel is 0.01 units, so a camera at the origin maps (460, 540)
// to (1, 1).
Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
  float upp = UnitsPerPixel();
  Vec2 centre = gameObject() ? Vec2(transform().position()) : Vec2{};
  return {centre.x + (screen.x - Screen::width * 0.5f) * upp,
          centre.y + (Screen::height * 0.5f - screen.y) * upp};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
  float upp = UnitsPerPixel();
  Vec2 centre = gameObject() ? Vec2(transform().position()) : Vec2{};
  return {Screen::width * 0.5f + (world.x - centre.x) / upp,
          Screen::height * 0.5f - (world.y - centre.y) / upp};
}

void Camera::Read(RecordReader& r, TemplateContext&) {
  // Written as !(x > 0) so that NaN fails too; zero would make WorldToScreenPoint divide by zero.
  if (r.Read("orthographicSize", orthographicSize) && !(orthographicSize > 0))
    r.FailAt("orthographicSize", "must be greater than 0");
  r.Read("backgroundColor", backgroundColor);
}

}  // namespace cascade
