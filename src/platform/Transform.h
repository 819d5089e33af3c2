#pragma once
// Position, rotation and scale of a scene object relative to its parent.
#include "platform/Math.h"

namespace cascade {

class SceneObject;

/// The 2-D transform of a scene object. Rotation is about the z axis, in degrees. World values
/// are derived from the parents on every read, so they are always in step.
class Transform {
 public:
  explicit Transform(SceneObject* owner) : owner_(owner) {}

  Vec3 localPosition{};
  float localRotation = 0;
  Vec3 localScale{1, 1, 1};

  SceneObject* gameObject() const { return owner_; }
  Transform* parent() const;

  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  Vec3 lossyScale() const;

  /// A point in this transform's space to world space, and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  void Translate(Vec3 delta) { SetPosition(position() + delta); }

 private:
  SceneObject* owner_;
};

}  // namespace cascade
