/*
 * Plays a burst of shards and sparkles from a fixed set of child renderers. MakeParticles builds
 * the set once, and Restart gives it new random start values on every activation. Update only
 * advances the clock, while a BeforeDraw hook computes each particle's place, size and opacity
 * from the elapsed time. When the lifetime is reached, Finish hands the object back to the pool,
 * switches it off or destroys it.
 */
#include "items/FireworkSplash.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "services/ObjectPooler.h"
#include "services/PoolBehaviour.h"

namespace cascade {

namespace {

constexpr float kTwoPi = 6.2831853f;
/// Sparkles come in a little after the shards, so the burst reads as two beats.
constexpr float kSparkleDelayMax = 0.12f;
/// Sparkles sit this far from the centre at most.
constexpr float kSparkleSpread = 0.35f;

// Replaces the list as a whole; when the key is not read, the sprites already set stay.
void ReadSprites(RecordReader& r, const char* key, std::vector<std::shared_ptr<Sprite>>& out) {
  std::vector<std::string> names;
  if (!r.Read(key, names)) return;
  out.clear();
  for (const std::string& n : names) out.push_back(Sprites::Get(n));
}

}  // namespace

void FireworkSplash::Read(RecordReader& r, TemplateContext&) {
  if (r.Read("count", count)) RequireRange(r, "count", count, 0, kMaxParticles);
  if (r.Read("sparkleCount", sparkleCount))
    RequireRange(r, "sparkleCount", sparkleCount, 0, kMaxParticles);
  r.Read("lifetime", lifetime);
  r.Read("speed", speed);
  r.Read("upwardBias", upwardBias);
  r.Read("gravity", gravity);
  r.Read("shardSize", shardSize);
  r.Read("sparkleSize", sparkleSize);
  r.Read("endScale", endScale);
  r.Read("spin", spin);
  r.Read("sortingLayerName", sortingLayerName);
  ReadSprites(r, "particleSprites", particleSprites);
  ReadSpriteField(r, "sparkleSprite", sparkleSprite);
  r.Read("multicolor", multicolor);
}

void FireworkSplash::Awake() {
  MakeParticles();
}

void FireworkSplash::MakeParticles() {
  // Awake and Restart both come here, so a filled list means the work is done. Without a world
  // nothing is made, and the next Restart tries again.
  if (!gameObject() || !gameObject()->world() || !particles_.empty()) return;
  World& world = *gameObject()->world();
  const int total = std::max(0, count) + std::max(0, sparkleCount);
  for (int i = 0; i < total; ++i) {
    // Shards come first: with 10 shards and 2 sparkles, indices 0 to 9 are shards and 10 and 11
    // sparkles.
    const bool sparkle = i >= count;
    SceneObject* o = world.CreateObject(sparkle ? "Sparkle" : "Shard", gameObject());
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sortingLayerName = sortingLayerName;
    // Sparkles draw over the shards.
    sr->sortingOrder = sparkle ? 1 : 0;
    // Shards stay without a sprite until OnColorChanged supplies one or, for a multicolour burst,
    // Restart draws one.
    sr->sprite = sparkle ? sparkleSprite : nullptr;
    Particle p;
    p.renderer = sr;
    p.sparkle = sparkle;
    particles_.push_back(p);
  }
}

void FireworkSplash::OnEnable() {
  Restart();
  if (World* world = gameObject() ? gameObject()->world() : nullptr)
    placeHook_ = world->AddHook(FramePhase::BeforeDraw, [this] { PlaceAll(); });
}

void FireworkSplash::OnDisable() {
  // The hook captures this object, so it must not outlive the enabled state. Setting the handle to
  // 0 afterwards keeps a second call from removing it again.
  if (World* world = gameObject() ? gameObject()->world() : nullptr; world && placeHook_)
    world->RemoveHook(placeHook_);
  placeHook_ = 0;
}

void FireworkSplash::OnTakenFromPool() {
  // The piece that takes the burst sets its colour after activation; until then, none.
  color_ = -1;
}

void FireworkSplash::OnColorChanged(int32_t color) {
  color_ = color;
  if (multicolor || particleSprites.empty()) return;
  // Colours outside the list are clamped: with six sprites, 9 takes the last one and -1 the first.
  // The test for an empty list above keeps size() - 1 from wrapping round.
  const size_t i = color >= 0 ? static_cast<size_t>(color) : 0;
  const auto& sprite = particleSprites[std::min(i, particleSprites.size() - 1)];
  for (Particle& p : particles_)
    if (!p.sparkle)
      if (SpriteRenderer* sr = p.renderer.get()) sr->sprite = sprite;
}

void FireworkSplash::Restart() {
  MakeParticles();
  elapsed_ = 0;
  finished_ = false;
  // Divisor for the even spread, kept at 1 or more. Ten shards stand 36 degrees apart with up to
  // 12.6 degrees of jitter either way, so neighbours stay at least 10.8 degrees apart.
  const int shards = std::max(1, count);
  int n = 0;
  for (Particle& p : particles_) {
    if (p.sparkle) {
      const float a = Random::Range(0.f, kTwoPi), d = Random::Range(0.f, kSparkleSpread);
      p.position = {std::cos(a) * d, std::sin(a) * d};
      p.velocity = {};
      p.size = sparkleSize * Random::Range(0.7f, 1.f);
      p.angle = Random::Range(0.f, 90.f);
      p.angularSpeed = Random::Range(-90.f, 90.f);
      p.delay = Random::Range(0.f, kSparkleDelayMax);
    } else {
      // Evenly round the circle with some jitter, so no burst comes out lopsided.
      const float a = (static_cast<float>(n++) + Random::Range(-0.35f, 0.35f)) * kTwoPi /
                      static_cast<float>(shards);
      const float v = Random::Range(speed.x, speed.y);
      p.position = {};
      p.velocity = {std::cos(a) * v, std::sin(a) * v + upwardBias};
      p.size = Random::Range(shardSize.x, shardSize.y);
      p.angle = Random::Range(0.f, 360.f);
      p.angularSpeed = Random::Range(-spin, spin);
      p.delay = 0;
    }
    if (multicolor && !p.sparkle && !particleSprites.empty())
      if (SpriteRenderer* sr = p.renderer.get())
        sr->sprite = particleSprites[static_cast<size_t>(
            Random::Range(0, static_cast<int>(particleSprites.size())))];
  }
}

void FireworkSplash::Place(Particle& p, float t) const {
  SpriteRenderer* sr = p.renderer.get();
  if (!sr) return;
  Transform& tr = sr->transform();
  // Everything below is computed from t alone, not added up frame by frame, so skipped frames do
  // not bend a path. The lower bound avoids a division by zero.
  const float life = std::max(lifetime, 1e-3f);
  if (p.sparkle) {
    // Swells and dies away within its share of the lifetime.
    const float span = std::max(life - p.delay, 1e-3f);
    const float k = std::clamp((t - p.delay) / span, 0.f, 1.f);
    // Half a sine wave: nothing at both ends and full size midway. With a lifetime of 0.6 and a
    // delay of 0.12 the peak comes at 0.36 seconds.
    const float swell = std::sin(k * 3.14159265f);
    tr.localPosition = Vec3(p.position);
    tr.localRotation = p.angle + p.angularSpeed * t;
    sr->size = Vec2{1, 1} * (p.size * swell);
    sr->color.a = t < p.delay ? 0.f : swell;
    return;
  }
  const Vec2 pos = p.position + p.velocity * t + Vec2{0, -0.5f * gravity * t * t};
  const float k = std::clamp(t / life, 0.f, 1.f);
  tr.localPosition = Vec3(pos);
  tr.localRotation = p.angle + p.angularSpeed * t;
  // Shrinks in a straight line to endScale: with 0.25, a shard has 0.625 of its start size at half
  // its life.
  sr->size = Vec2{1, 1} * (p.size * (1.f - (1.f - endScale) * k));
  // Full strength for the first third, then an ease out to nothing.
  const float fade = std::clamp((k - 0.33f) / 0.67f, 0.f, 1.f);
  // Squaring makes the fade start gently: halfway through it the opacity is still 0.75.
  sr->color.a = 1.f - fade * fade;
}

void FireworkSplash::PlaceAll() {
  for (Particle& p : particles_) Place(p, elapsed_);
}

void FireworkSplash::Update() {
  if (finished_) return;
  elapsed_ += Time::deltaTime;
  if (elapsed_ >= lifetime) Finish();
}

void FireworkSplash::Finish() {
  // Set before the object is given away, so Update cannot finish the same run twice; Restart
  // clears it for the next use.
  finished_ = true;
  SceneObject* o = gameObject();
  if (!o) return;
  if (o->GetComponent<PoolBehaviour>()) {
    if (ObjectPooler::Instance)
      ObjectPooler::Instance->PutBack(o);
    else
      o->SetActive(false);
  } else {
    Destroy(o);
  }
}

}  // namespace cascade
