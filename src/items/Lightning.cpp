/*
 * Draws a jagged, flickering bolt between two points from a chain of stretched sprites, with a
 * spark at the far end. SetPoints starts it: it resets the clocks, creates the renderers on first
 * use and shapes them. Update then gives the bolt a new random shape at intervals and fades it out
 * over its lifetime; until the renderers exist, shaping does nothing.
 */
#include "items/Lightning.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {

void Lightning::Read(RecordReader& r, TemplateContext&) {
  if (r.Read("segments", segments)) RequireRange(r, "segments", segments, 1, kMaxSegments);
  r.Read("width", width);
  r.Read("jitter", jitter);
  r.Read("flickerSeconds", flickerSeconds);
  r.Read("lifetime", lifetime);
  r.Read("sparkSize", sparkSize);
  r.Read("sortingLayerName", sortingLayerName);
  ReadSpriteField(r, "boltSprite", boltSprite);
  ReadSpriteField(r, "sparkSprite", sparkSprite);
}

void Lightning::MakeParts() {
  // Existing parts are reused, so a later SetPoints moves the same bolt instead of adding a second
  // one.
  if (!gameObject() || !gameObject()->world() || !parts_.empty()) return;
  World& world = *gameObject()->world();
  for (int32_t i = 0; i < std::clamp(segments, 1, kMaxSegments); ++i) {
    auto* sr = world.CreateObject("Bolt", gameObject())->AddComponent<SpriteRenderer>();
    sr->sortingLayerName = sortingLayerName;
    sr->sortingOrder = 5;
    sr->sprite = boltSprite;
    parts_.emplace_back(sr);
  }
  auto* spark = world.CreateObject("Spark", gameObject())->AddComponent<SpriteRenderer>();
  spark->sortingLayerName = sortingLayerName;
  spark->sortingOrder = 6;
  spark->sprite = sparkSprite;
  spark->size = {sparkSize, sparkSize};
  spark_ = spark;
}

void Lightning::SetPoints(Vec3 from, Vec3 to) {
  from_ = from;
  to_ = to;
  elapsed_ = sinceShape_ = 0;
  MakeParts();
  Shape();
}

void Lightning::Shape() {
  const size_t n = parts_.size();
  if (n == 0) return;
  const float dx = to_.x - from_.x, dy = to_.y - from_.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Sideways unit vector; a bolt of no length still shows its spark.
  const float nx = length > 0 ? -dy / length : 0, ny = length > 0 ? dx / length : 0;
  // Short bolts bend less, so a neighbour's bolt stays readable.
  const float reach = std::min(jitter, length * 0.15f);
  // Joints outnumber segments by one. From (0,0) to (4,0) with 4 segments and jitter 0.5, reach is
  // min(0.5, 0.6) = 0.5: joints sit at x = 0 to 4, and the inner three shift by up to 0.5 in y.
  std::vector<Vec2> joints(n + 1);
  for (size_t i = 0; i <= n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    // Both ends stay unshifted so the bolt meets its two points exactly.
    const float side = (i == 0 || i == n) ? 0.f : Random::Range(-reach, reach);
    joints[i] = {from_.x + dx * k + nx * side, from_.y + dy * k + ny * side};
  }
  // Smaller z is nearer to the viewer, so the bolt lies in front of both ends.
  const float z = std::min(from_.z, to_.z) - 0.5f;
  for (size_t i = 0; i < n; ++i) {
    SpriteRenderer* sr = parts_[i].get();
    if (!sr) continue;
    const Vec2 a = joints[i], b = joints[i + 1];
    const float sx = b.x - a.x, sy = b.y - a.y;
    // The extra half width makes neighbouring segments overlap, which covers the gaps where they
    // bend.
    sr->size = {std::sqrt(sx * sx + sy * sy) + width * 0.5f, width};
    Transform& t = sr->transform();
    t.SetPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, z});
    t.SetRotation(std::atan2(sy, sx) * Mathf::Rad2Deg);
  }
  if (SpriteRenderer* spark = spark_.get()) {
    spark->transform().SetPosition({to_.x, to_.y, z});
    spark->transform().SetRotation(Random::Range(0.f, 60.f));
  }
}

void Lightning::Update() {
  elapsed_ += Time::deltaTime;
  sinceShape_ += Time::deltaTime;
  if (sinceShape_ >= flickerSeconds) {
    sinceShape_ = 0;
    Shape();
  }
  // With a lifetime of 0.4, alpha is 0.75 after 0.1 seconds. A lifetime of zero or less gives 0
  // and avoids the division.
  const float alpha = lifetime > 0 ? std::clamp(1 - elapsed_ / lifetime, 0.f, 1.f) : 0.f;
  for (const Ref<SpriteRenderer>& p : parts_)
    if (SpriteRenderer* sr = p.get()) sr->color.a = alpha;
  if (SpriteRenderer* spark = spark_.get()) spark->color.a = alpha;
}

}  // namespace cascade
