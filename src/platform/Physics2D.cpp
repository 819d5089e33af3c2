#include "platform/Physics2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr int kLayerCount = 32;

std::array<std::string, kLayerCount>& LayerNames() {
  static std::array<std::string, kLayerCount> names = [] {
    std::array<std::string, kLayerCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Item";
    n[9] = "Square";
    n[10] = "Block";
    return n;
  }();
  return names;
}

// Colliders that are live (enabled on an active object), in creation order, across worlds;
// queries keep the current world's. Kept by OnEnable/OnDisable so a query never walks the
// whole component list.
std::vector<Collider2D*>& Colliders() {
  static std::vector<Collider2D*> list;
  return list;
}
std::vector<Rigidbody2D*>& Bodies() {
  static std::vector<Rigidbody2D*> list;
  return list;
}
uint64_t g_nextSerial = 0;

void UnlistBody(Rigidbody2D* b) {
  auto& list = Bodies();
  list.erase(std::remove(list.begin(), list.end(), b), list.end());
}

bool SerialLess(const Collider2D* a, const Collider2D* b) {
  return a->serial() < b->serial();
}

void Unlist(Collider2D* c) {
  auto& list = Colliders();
  auto it = std::lower_bound(list.begin(), list.end(), c, SerialLess);
  if (it != list.end() && *it == c) list.erase(it);
}

// A collider's world shape: a box as centre and half extents, a circle as centre and radius.
struct Box {
  Vec2 centre, half;
};
struct Circle {
  Vec2 centre;
  float radius;
};

// An object's placement in one walk up its parents (the engine's Transform walks them once per
// value): the affine map of its space, the product of the scales and the sum of the rotations.
struct Placement {
  float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
  Vec2 origin{};
  Vec2 scale{1, 1};
  float rotation = 0;
  Vec2 Apply(Vec2 p) const {
    return {m00 * p.x + m01 * p.y + origin.x, m10 * p.x + m11 * p.y + origin.y};
  }
};

Placement Place(const Transform& t) {
  Placement w = t.parent() ? Place(*t.parent()) : Placement{};
  float c = 1, s = 0;
  if (t.localRotation != 0) {
    float r = t.localRotation * Mathf::Deg2Rad;
    c = std::cos(r);
    s = std::sin(r);
  }
  // The local map is rotate(scale(p)) + localPosition; compose it under the parent's.
  const float l00 = c * t.localScale.x, l01 = -s * t.localScale.y;
  const float l10 = s * t.localScale.x, l11 = c * t.localScale.y;
  Placement out;
  out.origin = w.Apply(t.localPosition);
  out.m00 = w.m00 * l00 + w.m01 * l10;
  out.m01 = w.m00 * l01 + w.m01 * l11;
  out.m10 = w.m10 * l00 + w.m11 * l10;
  out.m11 = w.m10 * l01 + w.m11 * l11;
  out.scale = {w.scale.x * t.localScale.x, w.scale.y * t.localScale.y};
  out.rotation = w.rotation + t.localRotation;
  return out;
}

Box WorldBox(const BoxCollider2D& b) {
  Placement p = Place(b.transform());
  Vec2 half{b.size.x * std::fabs(p.scale.x) / 2, b.size.y * std::fabs(p.scale.y) / 2};
  float quarter = p.rotation / 90.f;
  float turns = std::round(quarter);
  if (std::fabs(quarter - turns) < 1e-3f && static_cast<long>(turns) % 2 != 0)
    std::swap(half.x, half.y);
  return {p.Apply(b.offset), half};
}

Circle WorldCircle(const CircleCollider2D& c) {
  Placement p = Place(c.transform());
  return {p.Apply(c.offset), c.radius * std::max(std::fabs(p.scale.x), std::fabs(p.scale.y))};
}

bool BoxContains(const Box& b, Vec2 p) {
  return std::fabs(p.x - b.centre.x) <= b.half.x && std::fabs(p.y - b.centre.y) <= b.half.y;
}

// Slab test of the segment a + t(b - a), t in [0, 1].
bool SegmentBox(const Box& box, Vec2 a, Vec2 b, float& fraction) {
  float tMin = 0, tMax = 1;
  const float from[2] = {a.x, a.y}, delta[2] = {b.x - a.x, b.y - a.y};
  const float lo[2] = {box.centre.x - box.half.x, box.centre.y - box.half.y};
  const float hi[2] = {box.centre.x + box.half.x, box.centre.y + box.half.y};
  for (int axis = 0; axis < 2; ++axis) {
    if (std::fabs(delta[axis]) < 1e-12f) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
      continue;
    }
    float t1 = (lo[axis] - from[axis]) / delta[axis];
    float t2 = (hi[axis] - from[axis]) / delta[axis];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  fraction = tMin;
  return true;
}

bool SegmentCircle(const Circle& c, Vec2 a, Vec2 b, float& fraction) {
  Vec2 f = a - c.centre, d = b - a;
  float cc = f.SqrMagnitude() - c.radius * c.radius;
  if (cc <= 0) {
    fraction = 0;
    return true;
  }
  float aa = d.SqrMagnitude();
  if (aa < 1e-24f) return false;
  float bb = 2 * Vec2::Dot(f, d);
  float disc = bb * bb - 4 * aa * cc;
  if (disc < 0) return false;
  float t = (-bb - std::sqrt(disc)) / (2 * aa);
  if (t < 0 || t > 1) return false;
  fraction = t;
  return true;
}

// The colliders a query of the current world sees: live, not being removed, on the mask.
template <class Fn>
void ForEachQueried(int layerMask, Fn&& fn) {
  if (!World::HasCurrent()) return;
  World* world = &World::Current();
  // A callback never runs game code, so the list cannot change while we walk it.
  for (Collider2D* c : Colliders()) {
    SceneObject* o = c->gameObject();
    if (o->world() != world || !c->isActiveAndEnabled()) continue;
    if (o->layer < 0 || o->layer >= kLayerCount || !(layerMask & (1 << o->layer))) continue;
    if (c->isTrigger && !Physics2D::queriesHitTriggers) continue;
    fn(c);
  }
}

std::vector<RaycastHit2D> Cast(Vec2 from, Vec2 to, float length, int layerMask, size_t maxHits) {
  std::vector<RaycastHit2D> hits;
  ForEachQueried(layerMask, [&](Collider2D* c) {
    float fraction = 0;
    if (!c->Intersect(from, to, fraction)) return;
    hits.push_back({c, Vec2::Lerp(from, to, fraction), fraction * length});
  });
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    return a.distance < b.distance;
  });
  if (maxHits > 0 && hits.size() > maxHits) hits.resize(maxHits);
  return hits;
}

const char kPhysicsHook = 0;  // marks the physics hook of a world

}  // namespace

// --- LayerMask ---

int LayerMask::NameToLayer(const std::string& name) {
  const auto& names = LayerNames();
  for (int i = 0; i < kLayerCount; ++i)
    if (!names[i].empty() && names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return "";
  return LayerNames()[layer];
}

int LayerMask::GetMask(std::initializer_list<const char*> names) {
  int mask = 0;
  for (const char* n : names)
    if (int layer = n ? NameToLayer(n) : -1; layer >= 0) mask |= 1 << layer;
  return mask;
}

bool LayerMask::Define(const std::string& name, int index) {
  if (name.empty() || index < 0 || index >= kLayerCount) return false;
  auto& names = LayerNames();
  for (auto& n : names)
    if (n == name) n.clear();
  names[index] = name;
  return true;
}

// --- Collider2D ---

Collider2D::Collider2D() : serial_(++g_nextSerial) {}

Collider2D::~Collider2D() {
  Unlist(this);
}

void Collider2D::OnEnable() {
  auto& list = Colliders();
  auto it = std::lower_bound(list.begin(), list.end(), this, SerialLess);
  if (it == list.end() || *it != this) list.insert(it, this);
}

void Collider2D::OnDisable() {
  Unlist(this);
}

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  return BoxContains(WorldBox(*this), world);
}

bool BoxCollider2D::Intersect(Vec2 a, Vec2 b, float& fraction) const {
  return SegmentBox(WorldBox(*this), a, b, fraction);
}

Rect BoxCollider2D::Bounds() const {
  Box b = WorldBox(*this);
  return {b.centre.x - b.half.x, b.centre.y - b.half.y, 2 * b.half.x, 2 * b.half.y};
}

void BoxCollider2D::Read(RecordReader& r, TemplateContext&) {
  r.Read("offset", offset);
  r.Read("isTrigger", isTrigger);
  if (r.Read("size", size) && (size.x < 0 || size.y < 0)) r.FailAt("size", "must not be negative");
}

bool CircleCollider2D::OverlapPoint(Vec2 world) const {
  Circle c = WorldCircle(*this);
  return (world - c.centre).SqrMagnitude() <= c.radius * c.radius;
}

bool CircleCollider2D::Intersect(Vec2 a, Vec2 b, float& fraction) const {
  return SegmentCircle(WorldCircle(*this), a, b, fraction);
}

Rect CircleCollider2D::Bounds() const {
  Circle c = WorldCircle(*this);
  return {c.centre.x - c.radius, c.centre.y - c.radius, 2 * c.radius, 2 * c.radius};
}

void CircleCollider2D::Read(RecordReader& r, TemplateContext&) {
  r.Read("offset", offset);
  r.Read("isTrigger", isTrigger);
  if (r.Read("radius", radius) && radius < 0) r.FailAt("radius", "must not be negative");
}

// --- Physics2D ---

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
  Collider2D* best = nullptr;
  float bestZ = 0;
  ForEachQueried(layerMask, [&](Collider2D* c) {
    if (!c->OverlapPoint(point)) return;
    float z = c->transform().position().z;
    if (!best || z < bestZ) {
      best = c;
      bestZ = z;
    }
  });
  return best;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
  std::vector<std::pair<float, Collider2D*>> found;
  ForEachQueried(layerMask, [&](Collider2D* c) {
    if (c->OverlapPoint(point)) found.emplace_back(c->transform().position().z, c);
  });
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Collider2D*> out;
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

std::vector<RaycastHit2D> Physics2D::LinecastAll(Vec2 from, Vec2 to, int layerMask,
                                                 size_t maxHits) {
  return Cast(from, to, Vec2::Distance(from, to), layerMask, maxHits);
}

RaycastHit2D Physics2D::Linecast(Vec2 from, Vec2 to, int layerMask) {
  auto hits = LinecastAll(from, to, layerMask, 1);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                int layerMask, size_t maxHits) {
  // An endless ray stops far beyond any board; a segment keeps the arithmetic finite.
  constexpr float kFar = 1e6f;
  if (!(distance >= 0)) distance = 0;
  if (distance > kFar) distance = kFar;
  Vec2 dir = direction.Normalized();
  return Cast(origin, origin + dir * distance, distance, layerMask, maxHits);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  auto hits = RaycastAll(origin, direction, distance, layerMask, 1);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

void Physics2D::Step(float dt) {
  if (!World::HasCurrent() || dt <= 0) return;
  World* world = &World::Current();
  for (Rigidbody2D* body : Bodies()) {
    if (body->gameObject()->world() != world || !body->isActiveAndEnabled()) continue;
    Transform& t = body->transform();
    float r = std::fmod(t.localRotation + body->angularVelocity * dt, 360.f);
    t.localRotation = r < 0 ? r + 360.f : r;
    body->angularVelocity *= 1.f / (1.f + std::max(0.f, body->angularDrag) * dt);
  }
}

void Physics2D::Install() {
  World& world = World::Current();
  if (world.HasHook(&kPhysicsHook)) return;
  world.AddHook(
      FramePhase::FixedStep, [] { Physics2D::Step(Time::fixedDeltaTime); }, &kPhysicsHook);
}

// --- Rigidbody2D ---

void Rigidbody2D::Read(RecordReader& r, TemplateContext&) {
  r.Read("angularVelocity", angularVelocity);
  if (r.Read("angularDrag", angularDrag) && angularDrag < 0)
    r.FailAt("angularDrag", "must not be negative");
}

void Rigidbody2D::OnEnable() {
  auto& list = Bodies();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Rigidbody2D::OnDisable() {
  UnlistBody(this);
}

Rigidbody2D::~Rigidbody2D() {
  UnlistBody(this);
}

}  // namespace cascade
