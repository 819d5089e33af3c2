/*
 * Launch builds the spark, from a template or as a plain sprite, and stores its path. Update then
 * moves it along a quadratic curve until the flight time is used up, and Arrive ends the flight.
 * The end point is read anew each frame, so the spark follows a moving piece.
 */
#include "core/WinTrail.h"

#include <algorithm>

#include "items/Item.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "services/ObjectPooler.h"

namespace cascade {
namespace {

constexpr float kBendRange = 2.5f;
constexpr float kSparkScale = 0.5f;
constexpr const char* kBurst = "FireworkSplash";

}  // namespace

WinTrail* WinTrail::Launch(const std::string& templ, Vec3 start, Item* target,
                           std::function<void(Item*)> callBack) {
  // On this null return the callback is dropped without being called, so a caller that waits for
  // it must check the result.
  if (!target || !World::HasCurrent()) return nullptr;
  SceneObject* obj = !templ.empty() && Templates::Exists(templ) ? Instantiate(templ) : nullptr;
  if (!obj) {
    obj = World::Current().CreateObject("WinTrail");
    auto* r = obj->AddComponent<SpriteRenderer>();
    r->sprite = Sprites::Get("sparkle");
    r->sortingLayerName = "Effects";
    obj->transform().localScale = {kSparkScale, kSparkScale, 1};
  }
  WinTrail* trail = obj->GetComponent<WinTrail>();
  if (!trail) trail = obj->AddComponent<WinTrail>();
  obj->transform().SetPosition(start);
  trail->target_ = target;
  trail->callBack_ = std::move(callBack);
  trail->start_ = start;
  trail->bend_ = {Random::Range(-kBendRange, kBendRange), Random::Range(-kBendRange, kBendRange)};
  trail->flying_ = true;
  return trail;
}

void WinTrail::Update() {
  if (!flying_) return;
  elapsed_ += Time::deltaTime;
  const float t = std::min(elapsed_ / kFlightSeconds, 1.f);
  Item* target = target_.get();
  // If the piece is gone, the curve ends at the spark's own position, so the flight still
  // completes and the callback still runs.
  const Vec3 end = target ? target->transform().position() : transform().position();
  // A quadratic curve through a control point beside the straight line.
  const Vec2 a{start_.x, start_.y}, b{end.x, end.y};
  // The control point is the midpoint shifted by the bend; at t = 0.5 the spark is half the bend
  // away from the straight line.
  const Vec2 c = (a + b) * 0.5f + bend_;
  const float u = 1 - t;
  const Vec2 p = a * (u * u) + c * (2 * u * t) + b * (t * t);
  transform().SetPosition({p.x, p.y, start_.z});
  if (t >= 1) Arrive();
}

void WinTrail::Arrive() {
  flying_ = false;
  const Vec3 at = transform().position();
  if (ObjectPooler* pool = ObjectPooler::Instance)
    if (SceneObject* burst = pool->GetPooledObject(kBurst, this))
      burst->transform().SetPosition(at);
  Audio::PlayOneShot("explosion");
  for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(false);
  // The callback gets null when the piece vanished during the flight.
  if (auto callBack = std::move(callBack_)) callBack(target_.get());
  cascade::Destroy(gameObject(), kLingerSeconds);
}

}  // namespace cascade
