#pragma once
// 2-D physics queries on colliders with layers, and a minimal rigid body for spinning things.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Transform.h"

namespace cascade {

class World;

/// Named layers ("Default" 0, "Item", "UI", ...) and masks of them.
class LayerMask {
 public:
  static int NameToLayer(const std::string& name);  ///< -1 when unknown
  static std::string LayerToName(int layer);        ///< "" when unnamed
  /// The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<const char*> names);
  /// Names layer `index` (0..31), taking the name from any layer that had it. False when the
  /// index is out of range or the name is empty.
  static bool Define(const std::string& name, int index);
  static constexpr int Everything = ~0;
};

/// Base of the colliders: a shape in the object's space, on the object's layer. A collider
/// takes part in queries while it is active and enabled.
namespace detail {
struct ColliderIndex;
}

class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  /// Shape values are assigned whole, like a transform's (see Transform).
  detail::Watched<Collider2D, Vec2> offset{this, {}};
  bool isTrigger = false;
  virtual bool OverlapPoint(Vec2 world) const = 0;
  /// Distance along the segment a→b (0..1 as a fraction) at which it first meets the shape.
  /// A segment starting inside the shape meets it at 0.
  virtual bool Intersect(Vec2 a, Vec2 b, float& fraction) const = 0;
  virtual Rect Bounds() const = 0;

  void OnEnable() override;
  void OnDisable() override;

  /// Creation order: ties between equal hits go to the older collider.
  uint64_t serial() const { return serial_; }
  /// Marks the shape changed (called by its values when written).
  void Changed();

 protected:
  enum class Shape : uint8_t { Box, Circle };
  explicit Collider2D(Shape shape);

 private:
  friend struct detail::ColliderIndex;
  uint64_t serial_;
  Shape shape_ = Shape::Box;
  uint32_t slot_ = UINT32_MAX;  // entry in the query index while live
};

/// An axis-aligned box. Follows its object's world position and scale; of the rotation only
/// quarter turns count (they swap width and height).
class BoxCollider2D : public Collider2D {
 public:
  BoxCollider2D() : Collider2D(Shape::Box) {}
  detail::Watched<Collider2D, Vec2> size{this, {1, 1}};
  bool OverlapPoint(Vec2 world) const override;
  bool Intersect(Vec2 a, Vec2 b, float& fraction) const override;
  Rect Bounds() const override;
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

/// A circle; its radius grows with the larger of the object's x and y scale.
class CircleCollider2D : public Collider2D {
 public:
  CircleCollider2D() : Collider2D(Shape::Circle) {}
  detail::WatchedFloat<Collider2D> radius{this, 0.5f};
  bool OverlapPoint(Vec2 world) const override;
  bool Intersect(Vec2 a, Vec2 b, float& fraction) const override;
  Rect Bounds() const override;
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

/// One hit of a line or ray cast.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point{};
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

/// Queries over the active colliders of the current world. The colliders are filed in a grid
/// by their world bounds; a query first re-files the ones whose transforms (theirs or a
/// parent's) or shapes were written since, then tests only those in the cells it touches.
/// Results are what testing every collider would give, in the same order.
class Physics2D {
 public:
  /// Whether queries see trigger colliders too.
  static inline bool queriesHitTriggers = true;

  /// The collider at `point` with the lowest z (the older one on a tie), or null.
  static Collider2D* OverlapPoint(Vec2 point, int layerMask = LayerMask::Everything);
  /// Every collider at `point`, lowest z first.
  static std::vector<Collider2D*> OverlapPointAll(Vec2 point,
                                                  int layerMask = LayerMask::Everything);
  /// Hits along the segment, nearest first, at most `maxHits` (0 = all).
  static std::vector<RaycastHit2D> LinecastAll(Vec2 from, Vec2 to,
                                               int layerMask = LayerMask::Everything,
                                               size_t maxHits = 0);
  static RaycastHit2D Linecast(Vec2 from, Vec2 to, int layerMask = LayerMask::Everything);
  /// Hits along `direction` up to `distance` (infinite allowed), nearest first.
  static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                              int layerMask = LayerMask::Everything,
                                              size_t maxHits = 0);
  /// The same into `hits` (emptied first), which keeps its capacity: a probe made every
  /// frame allocates nothing.
  static void RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask, size_t maxHits,
                         std::vector<RaycastHit2D>& hits);
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance,
                              int layerMask = LayerMask::Everything);
  /// Advances rigid bodies one fixed step (installed into the world's fixed step by Install).
  static void Step(float dt);
  /// Hooks Step into the world's fixed step (the current one unless given); a second call in the
  /// same world does nothing.
  static void Install(World& world);
  static void Install();
};

/// Spins its object: angular velocity in degrees per second, slowed by angular drag. The
/// rotation is kept within [0, 360). Drag alone never reaches zero, so a body slower than
/// `sleepAngularVelocity` after a step comes to rest: "has it stopped" has an answer.
class Rigidbody2D : public Component {
 public:
  float angularVelocity = 0;
  float angularDrag = 0.05f;
  float sleepAngularVelocity = 0.5f;
  bool IsSleeping() const { return angularVelocity == 0; }
  void AddTorque(float degreesPerSecond) { angularVelocity += degreesPerSecond; }
  void Read(RecordReader& r, TemplateContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Rigidbody2D() override;
};

}  // namespace cascade
