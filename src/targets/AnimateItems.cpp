/*
 * Flies a picture of a collected object along two curves to its destination and then reports the
 * landing. InitAnimation creates the picture as a child, fixes the path and speed, and sets
 * flying_; FixedUpdate does nothing before that. Each fixed step derives position, spin and scale
 * from the time elapsed since the start, and Land ends the flight once, running the callback last.
 */
#include "targets/AnimateItems.h"

#include <algorithm>

#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/IColorableComponent.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr float kBendAt = 0.2f;
constexpr float kBendLow = -2, kBendHigh = 0.5f;
constexpr float kSpeedLow = 0.4f, kSpeedHigh = 0.6f;
constexpr int kPictureOrder = 10;

// The renderer named by the colour component wins, then one on the object itself, then the first
// found below its children. Null means there is no picture to copy.
SpriteRenderer* PictureOf(SceneObject* obj) {
  if (!obj) return nullptr;
  if (auto* colour = obj->GetComponent<IColorableComponent>())
    if (SpriteRenderer* direct = colour->directSpriteRenderer.get()) return direct;
  if (auto* own = obj->GetComponent<SpriteRenderer>()) return own;
  for (const auto& child : obj->children())
    if (auto* r = child->GetComponentInChildren<SpriteRenderer>(true)) return r;
  return nullptr;
}

}  // namespace

void AnimateItems::InitAnimation(SceneObject* obj, Vec2 destination, Vec3 scale,
                                 std::function<void()> callBack, std::shared_ptr<Sprite> sprite) {
  callBack_ = std::move(callBack);
  if (!sprite)
    if (SpriteRenderer* r = PictureOf(obj)) sprite = r->sprite;
  const Vec3 from = obj ? obj->transform().position() : transform().position();
  scale_ = scale;
  // A linked square that spans two or more cells in either direction flies at half the requested
  // scale.
  if (SceneObject* link = linkObject.get())
    if (auto* sq = link->GetComponent<Square>();
        sq && (sq->sizeInSquares.x >= 2 || sq->sizeInSquares.y >= 2))
      scale_ = scale_ * 0.5f;

  SceneObject* picture = gameObject()->world()->CreateObject("CollectPicture", gameObject());
  picture->transform().SetPosition(from);
  picture->transform().localScale = scale_;
  auto* r = picture->AddComponent<SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->sortingLayerName = "UI";
  r->sortingOrder = kPictureOrder;
  picture_ = picture;

  speed_ = Random::Range(kSpeedLow, kSpeedHigh);
  const float bend = Random::Range(kBendLow, kBendHigh);
  // x arrives at progress 0.4 and y only at 0.5, so the picture finishes with a vertical move onto
  // its slot. Until 0.2, y heads for a random offset between -2 and 0.5 from the start.
  x_ = AnimationCurve({{0, from.x, 0, 0}, {kArriveX, destination.x, 0, 0}});
  y_ = AnimationCurve(
      {{0, from.y, 0, 0}, {kBendAt, from.y + bend, 0, 0}, {kEnd, destination.y, 0, 0}});
  startTime_ = Time::fixedTime;
  flying_ = true;
}

void AnimateItems::FixedUpdate() {
  if (!flying_) return;
  const float elapsed = static_cast<float>(Time::fixedTime - startTime_);
  // Progress is capped at kEnd so the last step can't overshoot. At speed 0.5 the flight lasts one
  // second; the random range gives about 0.83 to 1.25 seconds.
  const float p = std::min(elapsed * speed_, kEnd);
  if (SceneObject* picture = picture_.get()) {
    Transform& t = picture->transform();
    t.SetPosition({x_.Evaluate(p), y_.Evaluate(p), t.position().z});
    t.localRotation = -kSpinDegreesPerSecond * elapsed;
    // The scale shrinks linearly to half: at progress 0.25 the factor is 0.75, on landing 0.5.
    t.localScale = scale_ * (1 - p / kEnd * 0.5f);
  }
  if (p >= kEnd) Land();
}

void AnimateItems::Land() {
  flying_ = false;
  if (picture_) cascade::Destroy(picture_.get());
  // Off the list before the count changes, so a check run by the landing sees no flight of its
  // own still in the air.
  if (LevelManager* lm = LevelManager::THIS) {
    auto& flights = lm->animateItems;
    flights.erase(std::remove(flights.begin(), flights.end(), Ref<SceneObject>(gameObject())),
                  flights.end());
  }
  cascade::Destroy(gameObject());
  // Moving the callback into a local keeps the running function outside this component, which is
  // already marked for destruction.
  if (auto callBack = std::move(callBack_)) callBack();
}

}  // namespace cascade
