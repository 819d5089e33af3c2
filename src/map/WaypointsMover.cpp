/*
 * Slides the character between two points in a fixed time. Move stores the ends and the action,
 * Update advances the position, and on arrival control passes to the action.
 */
#include "map/WaypointsMover.h"

#include <algorithm>

#include "platform/Record.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace cascade {

void WaypointsMover::Read(RecordReader& r, TemplateContext&) {
  r.Read("Path", Path);
  r.Read("Speed", Speed);
}

void WaypointsMover::Move(Vec3 from, Vec3 to, std::function<void()> finishedAction) {
  from_ = {from.x, from.y, 0};
  to_ = {to.x, to.y, 0};
  elapsed_ = 0;
  moving_ = true;
  finished_ = std::move(finishedAction);
  transform().SetPosition(from_);
}

void WaypointsMover::Place(Vec3 position) {
  moving_ = false;
  finished_ = nullptr;
  transform().SetPosition({position.x, position.y, 0});
}

void WaypointsMover::Update() {
  if (!moving_) return;
  elapsed_ += Time::deltaTime;
  // Clamped so that a long frame ends exactly on the marker.
  const float t = std::clamp(elapsed_ / kWalkSeconds, 0.f, 1.f);
  transform().SetPosition(from_ + (to_ - from_) * t);
  if (t < 1) return;
  moving_ = false;
  // The action may start another walk.
  auto done = std::move(finished_);
  // Emptied before the call, so that a Move made by the action keeps its own callback.
  finished_ = nullptr;
  if (done) done();
}

}  // namespace cascade
