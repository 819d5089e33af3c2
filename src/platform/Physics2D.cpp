#include "platform/Physics2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/Log.h"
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

std::vector<Rigidbody2D*>& Bodies() {
  static std::vector<Rigidbody2D*> list;
  return list;
}
uint64_t g_nextSerial = 0;

void UnlistBody(Rigidbody2D* b) {
  auto& list = Bodies();
  list.erase(std::remove(list.begin(), list.end(), b), list.end());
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

const char kPhysicsHook = 0;  // marks the physics hook of a world

}  // namespace

// ---- The query index ----

namespace detail {

/// Live colliders (enabled on an active object) of every world, filed in a grid of square cells
/// by their world shapes. Written transforms and shapes mark themselves; a query first
/// re-places the colliders under the marked transforms and the marked colliders, then tests
/// the colliders in the cells it touches against the shapes kept. Each entry also keeps the
/// values it was placed from, which builds with assertions compare on every query, so a write
/// that went unseen (one part of a value) shows up in tests.
struct ColliderIndex {
  static constexpr float kCell = 1.f;          // world units; about one board cell
  static constexpr int kMaxSpan = 16;          // wider colliders go to a list every query tests
  static constexpr int kChain = 6;             // transforms kept per entry for the check
  static constexpr long kMaxQueryCells = 256;  // a longer query tests every entry instead

  struct Link {
    const Transform* t;
    Vec3 position;
    float rotation;
    Vec3 scale;
  };
  struct Entry {
    Collider2D* c = nullptr;  // null: a free slot
    bool placed = false, deep = false, wide = false, dirty = false;
    int depth = 0;
    Link chain[kChain];
    Vec2 offset, size;
    float radius = 0;
    Box box;
    Circle circle;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // cells filed under (none when x0 > x1)
    uint32_t stamp = 0;                    // last query that looked at it
  };

  std::vector<Entry> entries;
  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> wide;  // slots of colliders too large (or unbounded) for the grid
  // Cells of a fixed window around the origin, by index; a collider reaching outside it goes
  // to `wide`.
  static constexpr int kWindow = 128;
  std::vector<std::vector<uint32_t>> cells;
  std::vector<uint32_t> dirty;           // slots to place again before the next query
  std::vector<const SceneObject*> walk;  // scratch for subtree walks
  uint32_t stamp = 0;
  size_t live = 0;

  static ColliderIndex& Get() {
    static ColliderIndex index;
    return index;
  }

  static bool InWindow(float x, float y) {
    return x >= -kWindow / 2 && x < kWindow / 2 && y >= -kWindow / 2 && y < kWindow / 2;
  }
  std::vector<uint32_t>& Cell(int x, int y) {
    if (cells.empty()) cells.resize(static_cast<size_t>(kWindow) * kWindow);
    return cells[static_cast<size_t>(x + kWindow / 2) * kWindow +
                 static_cast<size_t>(y + kWindow / 2)];
  }

  void Add(Collider2D* c) {
    if (c->slot_ != UINT32_MAX) return;
    uint32_t slot;
    if (!freeSlots.empty()) {
      slot = freeSlots.back();
      freeSlots.pop_back();
    } else {
      slot = static_cast<uint32_t>(entries.size());
      entries.emplace_back();
    }
    Entry& e = entries[slot];
    e = Entry{};
    e.c = c;
    c->slot_ = slot;
    ++live;
    Count(c, +1);
    MarkDirty(slot);
  }

  void MarkDirty(uint32_t slot) {
    Entry& e = entries[slot];
    if (e.dirty) return;
    e.dirty = true;
    dirty.push_back(slot);
  }

  // Marks the colliders on `root` and below it: their world shapes follow its transform.
  // Subtrees without a live collider are passed over: most of what moves is effects and menus.
  void MarkSubtree(const SceneObject* root) {
    if (root->collidersBelow_ == 0) return;
    walk.clear();
    walk.push_back(root);
    while (!walk.empty()) {
      const SceneObject* o = walk.back();
      walk.pop_back();
      for (const auto& comp : o->components())
        if (auto* c = comp->As<Collider2D>(); c && c->slot_ != UINT32_MAX) MarkDirty(c->slot_);
      for (const auto& child : o->children())
        if (child->collidersBelow_ > 0) walk.push_back(child.get());
    }
  }

  // Live colliders are counted on their object and every object above it.
  static void Count(Collider2D* c, int delta) {
    for (SceneObject* o = c->gameObject(); o; o = o->parent_)
      o->collidersBelow_ = static_cast<uint32_t>(static_cast<int>(o->collidersBelow_) + delta);
  }

  // Places again whatever moved since the last query.
  void Update() {
    Transform::TakeMoved([this](Transform& t) { MarkSubtree(t.gameObject()); });
    for (uint32_t slot : dirty) {
      Entry& e = entries[slot];
      e.dirty = false;
      if (e.c) Place(slot);
    }
    dirty.clear();
  }

  void Remove(Collider2D* c) {
    if (c->slot_ == UINT32_MAX) return;
    Count(c, -1);
    uint32_t slot = c->slot_;
    Unfile(slot);
    entries[slot].c = nullptr;
    entries[slot].placed = false;
    c->slot_ = UINT32_MAX;
    freeSlots.push_back(slot);  // a stale mark in `dirty` finds no collider there, or a new one
    --live;
  }

  void Unfile(uint32_t slot) {
    Entry& e = entries[slot];
    if (e.wide) {
      wide.erase(std::find(wide.begin(), wide.end(), slot));
      e.wide = false;
    }
    for (int x = e.x0; x <= e.x1; ++x)
      for (int y = e.y0; y <= e.y1; ++y) {
        auto& list = Cell(x, y);
        list.erase(std::find(list.begin(), list.end(), slot));
      }
    e.x0 = 0;
    e.x1 = -1;
  }

  // Files the entry under the cells `b` meets. A collider that moved within its cells (a
  // piece on its way down) stays where it is filed: the cells' order does not count.
  void File(uint32_t slot, Rect b) {
    Entry& e = entries[slot];
    const float lx = std::floor(b.x / kCell), ly = std::floor(b.y / kCell);
    const float hx = std::floor((b.x + b.w) / kCell), hy = std::floor((b.y + b.h) / kCell);
    if (!(hx - lx < kMaxSpan) || !(hy - ly < kMaxSpan) || !InWindow(lx, ly) || !InWindow(hx, hy)) {
      if (e.wide) return;
      Unfile(slot);
      e.wide = true;
      wide.push_back(slot);
      return;
    }
    const int x0 = static_cast<int>(lx), y0 = static_cast<int>(ly);
    const int x1 = static_cast<int>(hx), y1 = static_cast<int>(hy);
    if (!e.wide && e.x0 == x0 && e.y0 == y0 && e.x1 == x1 && e.y1 == y1) return;
    Unfile(slot);
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    for (int x = e.x0; x <= e.x1; ++x)
      for (int y = e.y0; y <= e.y1; ++y) Cell(x, y).push_back(slot);
  }

  // Whether the entry still holds what its collider's placement and shape would give now.
  static bool Current(const Entry& e) {
    if (!e.placed || e.deep) return false;
    const Collider2D* c = e.c;
    if (c->offset != e.offset) return false;
    if (c->shape_ == Collider2D::Shape::Box) {
      if (static_cast<const BoxCollider2D*>(c)->size != e.size) return false;
    } else if (static_cast<const CircleCollider2D*>(c)->radius != e.radius) {
      return false;
    }
    const Transform* t = &c->transform();
    for (int d = 0; d < e.depth; ++d) {
      const Link& l = e.chain[d];
      if (l.t != t || l.rotation != t->localRotation || l.position != t->localPosition ||
          l.scale != t->localScale)
        return false;
      t = t->parent();
    }
    return t == nullptr;
  }

  void Place(uint32_t slot) {
    Entry& e = entries[slot];
    Collider2D* c = e.c;
    e.offset = c->offset;
    e.depth = 0;
    const Transform* t = &c->transform();
    // Field by field: a whole Link built aside and copied in stalls on its own stores.
    for (; t && e.depth < kChain; t = t->parent()) {
      Link& l = e.chain[e.depth++];
      l.t = t;
      l.position = t->localPosition;
      l.rotation = t->localRotation;
      l.scale = t->localScale;
    }
    e.deep = t != nullptr;
    Rect bounds;
    if (c->shape_ == Collider2D::Shape::Box) {
      const auto* b = static_cast<const BoxCollider2D*>(c);
      e.size = b->size;
      e.box = WorldBox(*b);
      bounds = {e.box.centre.x - e.box.half.x, e.box.centre.y - e.box.half.y, 2 * e.box.half.x,
                2 * e.box.half.y};
    } else {
      const auto* ci = static_cast<const CircleCollider2D*>(c);
      e.radius = ci->radius;
      e.circle = WorldCircle(*ci);
      bounds = {e.circle.centre.x - e.circle.radius, e.circle.centre.y - e.circle.radius,
                2 * e.circle.radius, 2 * e.circle.radius};
    }
    e.placed = true;
    File(slot, bounds);
  }

  // What a query of the current world sees: live, not being removed, on the mask.
  static bool Seen(const Collider2D* c, const World* world, int layerMask) {
    const SceneObject* o = c->gameObject();
    if (o->world() != world || !c->isActiveAndEnabled()) return false;
    if (o->layer < 0 || o->layer >= kLayerCount || !(layerMask & (1 << o->layer))) return false;
    return !(c->isTrigger && !Physics2D::queriesHitTriggers);
  }

  // Builds with assertions: every entry the query can see still holds what its collider's
  // transforms and shape give now. An entry that does not was changed behind the index's
  // back; it is reported and placed again so the answer stays right.
  void Check(const World* world, int layerMask) {
#ifndef NDEBUG
    for (uint32_t slot = 0; slot < entries.size(); ++slot) {
      Entry& e = entries[slot];
      if (!e.c || e.deep || !Seen(e.c, world, layerMask) || Current(e)) continue;
      Log::Warning("physics", "the collider on '" + e.c->gameObject()->Path() +
                                  "' changed unseen (a part of a value?)");
      Place(slot);
    }
#else
    (void)world;
    (void)layerMask;
#endif
  }

  static bool Intersect(const Entry& e, Vec2 a, Vec2 b, float& fraction) {
    return e.c->shape_ == Collider2D::Shape::Box ? SegmentBox(e.box, a, b, fraction)
                                                 : SegmentCircle(e.circle, a, b, fraction);
  }

  static bool Overlap(const Entry& e, Vec2 p) {
    if (e.c->shape_ == Collider2D::Shape::Box) return BoxContains(e.box, p);
    return (p - e.circle.centre).SqrMagnitude() <= e.circle.radius * e.circle.radius;
  }

  // Calls fn(entry) once for each entry the query sees whose cells meet `area`, in no
  // particular order: callers order the results themselves.
  template <class Fn>
  void Visit(Rect area, const World* world, int layerMask, Fn&& fn) {
    if (live == 0) return;
    Update();
    Check(world, layerMask);
    ++stamp;
    auto take = [&](uint32_t slot) {
      Entry& e = entries[slot];
      if (e.stamp == stamp || !e.c || !Seen(e.c, world, layerMask)) return;
      e.stamp = stamp;
      fn(e);
    };
    const float lx = std::floor(area.x / kCell), ly = std::floor(area.y / kCell);
    const float hx = std::floor((area.x + area.w) / kCell);
    const float hy = std::floor((area.y + area.h) / kCell);
    const float span = (hx - lx + 1) * (hy - ly + 1);
    if (!(span <= static_cast<float>(kMaxQueryCells))) {
      for (uint32_t slot = 0; slot < entries.size(); ++slot) take(slot);
      return;
    }
    // Only the part inside the window holds filed colliders.
    const int x0 = static_cast<int>(std::max(lx, -kWindow / 2.f));
    const int y0 = static_cast<int>(std::max(ly, -kWindow / 2.f));
    const int x1 = static_cast<int>(std::min(hx, kWindow / 2.f - 1));
    const int y1 = static_cast<int>(std::min(hy, kWindow / 2.f - 1));
    if (!cells.empty())
      for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
          for (uint32_t slot : Cell(x, y)) take(slot);
    for (uint32_t slot : wide) take(slot);
  }
};

}  // namespace detail

namespace {

using detail::ColliderIndex;

// Hits kept between queries so the search itself allocates nothing.
std::vector<RaycastHit2D>& Scratch() {
  static std::vector<RaycastHit2D> hits;
  return hits;
}

void Cast(Vec2 from, Vec2 to, float length, int layerMask, size_t maxHits,
          std::vector<RaycastHit2D>& hits) {
  hits.clear();
  if (!World::HasCurrent()) return;
  Rect area{std::min(from.x, to.x), std::min(from.y, to.y), std::fabs(to.x - from.x),
            std::fabs(to.y - from.y)};
  ColliderIndex::Get().Visit(area, &World::Current(), layerMask, [&](ColliderIndex::Entry& e) {
    float fraction = 0;
    if (!ColliderIndex::Intersect(e, from, to, fraction)) return;
    hits.push_back({e.c, Vec2::Lerp(from, to, fraction), fraction * length});
  });
  // Nearest first; the older collider first on a tie, as a walk in creation order would give.
  auto nearer = [](const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->serial() < b.collider->serial();
  };
  if (maxHits > 0 && maxHits < hits.size()) {
    std::partial_sort(hits.begin(), hits.begin() + static_cast<long>(maxHits), hits.end(), nearer);
    hits.resize(maxHits);
  } else {
    std::sort(hits.begin(), hits.end(), nearer);
  }
}

std::vector<RaycastHit2D> Cast(Vec2 from, Vec2 to, float length, int layerMask, size_t maxHits) {
  auto& hits = Scratch();
  Cast(from, to, length, layerMask, maxHits, hits);
  return {hits.begin(), hits.end()};
}

// An endless ray stops far beyond any board; a segment keeps the arithmetic finite.
void RaySegment(Vec2 origin, Vec2 direction, float& distance, Vec2& to) {
  constexpr float kFar = 1e6f;
  if (!(distance >= 0)) distance = 0;
  if (distance > kFar) distance = kFar;
  to = origin + direction.Normalized() * distance;
}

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
Collider2D::Collider2D(Shape shape) : serial_(++g_nextSerial), shape_(shape) {}

Collider2D::~Collider2D() {
  ColliderIndex::Get().Remove(this);
}

void Collider2D::OnEnable() {
  ColliderIndex::Get().Add(this);
}

void Collider2D::OnDisable() {
  ColliderIndex::Get().Remove(this);
}

void Collider2D::Changed() {
  if (slot_ != UINT32_MAX) ColliderIndex::Get().MarkDirty(slot_);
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
  Vec2 o = offset, sz = size;
  if (r.Read("offset", o)) offset = o;
  r.Read("isTrigger", isTrigger);
  if (r.Read("size", sz)) {
    if (sz.x < 0 || sz.y < 0) r.FailAt("size", "must not be negative");
    size = sz;
  }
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
  Vec2 o = offset;
  float rad = radius;
  if (r.Read("offset", o)) offset = o;
  r.Read("isTrigger", isTrigger);
  if (r.Read("radius", rad)) {
    if (rad < 0) r.FailAt("radius", "must not be negative");
    radius = rad;
  }
}

// --- Physics2D ---

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
  if (!World::HasCurrent()) return nullptr;
  Collider2D* best = nullptr;
  float bestZ = 0;
  ColliderIndex::Get().Visit(
      {point.x, point.y, 0, 0}, &World::Current(), layerMask, [&](ColliderIndex::Entry& e) {
        if (!ColliderIndex::Overlap(e, point)) return;
        float z = e.c->transform().position().z;
        // The lowest z; the older collider on a tie.
        if (!best || z < bestZ || (z == bestZ && e.c->serial() < best->serial())) {
          best = e.c;
          bestZ = z;
        }
      });
  return best;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
  std::vector<Collider2D*> out;
  if (!World::HasCurrent()) return out;
  static std::vector<std::pair<float, Collider2D*>> found;
  found.clear();
  ColliderIndex::Get().Visit({point.x, point.y, 0, 0}, &World::Current(), layerMask,
                             [&](ColliderIndex::Entry& e) {
                               if (ColliderIndex::Overlap(e, point))
                                 found.emplace_back(e.c->transform().position().z, e.c);
                             });
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second->serial() < b.second->serial();
  });
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

std::vector<RaycastHit2D> Physics2D::LinecastAll(Vec2 from, Vec2 to, int layerMask,
                                                 size_t maxHits) {
  return Cast(from, to, Vec2::Distance(from, to), layerMask, maxHits);
}

RaycastHit2D Physics2D::Linecast(Vec2 from, Vec2 to, int layerMask) {
  auto& hits = Scratch();
  Cast(from, to, Vec2::Distance(from, to), layerMask, 1, hits);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                int layerMask, size_t maxHits) {
  Vec2 to;
  RaySegment(origin, direction, distance, to);
  return Cast(origin, to, distance, layerMask, maxHits);
}

void Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask,
                           size_t maxHits, std::vector<RaycastHit2D>& hits) {
  Vec2 to;
  RaySegment(origin, direction, distance, to);
  Cast(origin, to, distance, layerMask, maxHits, hits);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  auto& hits = Scratch();
  RaycastAll(origin, direction, distance, layerMask, 1, hits);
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
    if (std::fabs(body->angularVelocity) < body->sleepAngularVelocity) body->angularVelocity = 0;
  }
}

void Physics2D::Install() {
  if (World::HasCurrent()) Install(World::Current());
}

void Physics2D::Install(World& world) {
  if (world.HasHook(&kPhysicsHook)) return;
  world.AddHook(
      FramePhase::FixedStep, [] { Physics2D::Step(Time::fixedDeltaTime); }, &kPhysicsHook);
}

// --- Rigidbody2D ---

void Rigidbody2D::Read(RecordReader& r, TemplateContext&) {
  r.Read("angularVelocity", angularVelocity);
  if (r.Read("angularDrag", angularDrag) && angularDrag < 0)
    r.FailAt("angularDrag", "must not be negative");
  if (r.Read("sleepAngularVelocity", sleepAngularVelocity) && sleepAngularVelocity < 0)
    r.FailAt("sleepAngularVelocity", "must not be negative");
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
