#pragma once
// Position, rotation and scale of a scene object relative to its parent.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace cascade {

class SceneObject;

namespace detail {
/// A value that tells its owner (`owner->Changed()`) when it is assigned, so services that keep
/// something derived from it (the physics grid) redo only what changed. It reads as the value
/// itself; write it whole (`=`, `+=`, `-=`): writing one part (`.x = 1`) goes unseen.
template <class Owner, class V>
class Watched : public V {
 public:
  Watched(Owner* owner, V v) : V(v), owner_(owner) {}
  Watched(const Watched&) = delete;  // `auto v = t.localPosition` would copy the owner too
  Watched& operator=(const Watched& o) { return *this = static_cast<const V&>(o); }
  Watched& operator=(const V& v) {
    V::operator=(v);
    owner_->Changed();
    return *this;
  }
  Watched& operator+=(const V& d) { return *this = value() + d; }
  Watched& operator-=(const V& d) { return *this = value() - d; }
  const V& value() const { return *this; }

 private:
  Owner* owner_;
};

/// The same for a number.
template <class Owner>
class WatchedFloat {
 public:
  WatchedFloat(Owner* owner, float v) : v_(v), owner_(owner) {}
  WatchedFloat(const WatchedFloat&) = delete;
  WatchedFloat& operator=(const WatchedFloat& o) { return *this = o.v_; }
  WatchedFloat& operator=(float v) {
    v_ = v;
    owner_->Changed();
    return *this;
  }
  WatchedFloat& operator+=(float d) { return *this = v_ + d; }
  WatchedFloat& operator-=(float d) { return *this = v_ - d; }
  WatchedFloat& operator*=(float k) { return *this = v_ * k; }
  operator float() const { return v_; }  // NOLINT: reads as the number
  float value() const { return v_; }

 private:
  float v_;
  Owner* owner_;
};
}  // namespace detail

/// The 2-D transform of a scene object. Rotation is about the z axis, in degrees. World values
/// are derived from the parents, so they are always in step; the world position is kept
/// between readings until a local value here or above is written.
///
/// The local values are assigned whole (`localPosition = {x, y, z}`, `localScale = v`); an
/// assignment marks the transform moved for the services that follow transforms.
class Transform {
 public:
  explicit Transform(SceneObject* owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  detail::Watched<Transform, Vec3> localPosition{this, {}};
  detail::WatchedFloat<Transform> localRotation{this, 0};
  detail::Watched<Transform, Vec3> localScale{this, {1, 1, 1}};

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

  /// Marks this transform (and so its subtree) moved: called by the local values when they
  /// are written, and by the hierarchy when the parent changes.
  void Changed() {
    if (movedSlot_ == kNotMoved) NoteMoved();
    if (positionKept_ || keptBelow_) Forget();
  }
  /// Hands every transform marked moved since the last call to `fn(Transform&)` and clears
  /// the marks. Transforms destroyed meanwhile are left out.
  template <class Fn>
  static void TakeMoved(Fn&& fn) {
    auto& list = MovedList();
    for (size_t i = 0; i < list.size(); ++i)
      if (Transform* t = list[i]) {
        t->movedSlot_ = kNotMoved;
        fn(*t);
      }
    list.clear();
  }

 private:
  static constexpr uint32_t kNotMoved = UINT32_MAX;
  static std::vector<Transform*>& MovedList();
  void NoteMoved();
  void Forget();

  SceneObject* owner_;
  uint32_t movedSlot_ = kNotMoved;  // place in the moved list while marked
  // The world position, kept from its last reading until this transform or a parent is
  // written; `keptBelow_`: some transform below may keep one (so a write must tell them).
  mutable Vec3 position_;
  mutable bool positionKept_ = false;
  mutable bool keptBelow_ = false;
};

}  // namespace cascade
