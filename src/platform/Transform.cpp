/*
 * Turns local position, rotation and scale into world values and back by following the parent
 * chain of the owning scene objects. Going up, a point is scaled, rotated and then offset at each
 * level; the inverse starts at the root and undoes those steps in reverse order. A world position
 * is kept once read, and a write to a local value drops the kept ones in its subtree and enters
 * the transform in a shared moved list.
 */
#include "platform/Transform.h"

#include <cmath>
#include <vector>

#include "platform/SceneObject.h"

namespace cascade {
namespace {
Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
Vec3 Scale(Vec3 v, Vec3 s) {
  return {v.x * s.x, v.y * s.y, v.z * s.z};
}
// A scale within 1e-12 of zero cannot be undone, so that axis gives 0 instead of infinity or NaN.
Vec3 Unscale(Vec3 v, Vec3 s) {
  auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

// The moved transforms; the list keeps its capacity, so a frame of moving pieces allocates
// nothing.
std::vector<Transform*>& Transform::MovedList() {
  static std::vector<Transform*> list;
  return list;
}

void Transform::NoteMoved() {
  auto& list = MovedList();
  movedSlot_ = static_cast<uint32_t>(list.size());
  list.push_back(this);
}

Transform::~Transform() {
  // Blanks the entry instead of erasing it, because the other marked transforms hold indexes into
  // this list.
  if (movedSlot_ != kNotMoved) MovedList()[movedSlot_] = nullptr;
}

Transform* Transform::parent() const {
  SceneObject* p = owner_ ? owner_->parent() : nullptr;
  return p ? &p->transform() : nullptr;
}

// World values walk up the parents in a loop, the same arithmetic as applying each parent in
// turn: positions are read for every piece every frame.
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = local;
  for (const Transform* t = this; t; t = t->parent())
    p = t->localPosition + Rotate(Scale(p, t->localScale), t->localRotation);
  return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Transform* p = parent();
  Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
  return Unscale(Rotate(inParent - localPosition, -localRotation), localScale);
}

Vec3 Transform::position() const {
  if (positionKept_) return position_;
  Vec3 p = localPosition;
  for (const Transform* t = parent(); t; t = t->parent()) {
    p = t->localPosition + Rotate(Scale(p, t->localScale), t->localRotation);
    // Without this mark, a later write to the ancestor would not reach the position kept here.
    t->keptBelow_ = true;
  }
  position_ = p;
  positionKept_ = true;
  return p;
}

void Transform::Forget() {
  positionKept_ = keptBelow_ = false;
  for (const auto& child : owner_->children()) {
    Transform& t = child->transform();
    // A branch with neither flag keeps no position further down, so the walk can stop there.
    if (t.positionKept_ || t.keptBelow_) t.Forget();
  }
}

void Transform::SetPosition(Vec3 world) {
  Transform* p = parent();
  localPosition = p ? p->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
  Transform* p = parent();
  return (p ? p->rotation() : 0.f) + localRotation;
}

void Transform::SetRotation(float worldDegrees) {
  Transform* p = parent();
  localRotation = worldDegrees - (p ? p->rotation() : 0.f);
}

Vec3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? Scale(p->lossyScale(), localScale) : localScale.value();
}

}  // namespace cascade
