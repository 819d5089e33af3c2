/*
 * Plays the end of a bomb as one coroutine: swell, shake, burst, then an optional shock wave and
 * the caller's callback. Each phase waits in physics steps, and the references are tested again
 * after waits because the objects may be gone by then. The burst also takes the bomb off its
 * square, so the board changes midway through the animation, before the callback runs.
 */
#include "items/BombFailedAnimation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/Square.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "services/ObjectPooler.h"

namespace cascade {

void BombFailedAnimation::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadObject(r, "obj", obj);
  ctx.ReadObject(r, "wave", wave);
}

void BombFailedAnimation::BombFailed(Vec3 endPos, float speed, bool hide,
                                     std::function<void()> myCallback) {
  StartCoroutine(Run(endPos, speed, hide, std::move(myCallback)));
}

Routine BombFailedAnimation::Run(Vec3 endPos, float speed, bool hide,
                                 std::function<void()> myCallback) {
  // Without a separate visual the bomb's own object is animated.
  Ref<SceneObject> visual = obj ? obj : Ref<SceneObject>(gameObject());
  if (auto* r = visual->GetComponent<SpriteRenderer>()) r->sortingOrder = kVisualOrder;

  // The distance only sets how long the swell lasts; the visual is not moved to endPos.
  const float distance = (visual->transform().position() - endPos).Magnitude();
  if (distance > kSwellDistance) {
    const Vec3 from = visual->transform().localScale;
    const double start = Time::time;
    for (float progress = 0; progress < 1;) {
      // Distance 4 at speed 8 takes half a second. The speed must be positive for progress to
      // reach 1 and end the loop.
      progress = std::min(1.f, static_cast<float>(Time::time - start) * speed / distance);
      if (visual) visual->transform().localScale = from + (from * kSwell - from) * progress;
      co_await WaitForFixedUpdate{};
    }
  }

  if (visual) {
    const Vec3 rest = visual->transform().localPosition;
    const float restTurn = visual->transform().localRotation;
    float intensity = kShakeStart;
    const double start = Time::time;
    while (visual && Time::time - start < kShakeSeconds) {
      const float angle = Random::Range(0.f, 6.2831853f);
      const float reach = intensity * Random::value();
      // Offsets start from the stored rest pose, not the last position, so the shake cannot drift.
      visual->transform().localPosition =
          rest + Vec3(std::cos(angle) * reach, std::sin(angle) * reach, 0);
      const float turn = intensity * kShakeTurn;
      visual->transform().localRotation = restTurn + Random::Range(-turn, turn);
      // From 0.03, losing 0.002 a step, the shake fades out in about 15 steps; the visual then
      // holds still until the second is over.
      intensity = std::max(0.f, intensity - kShakeDrop);
      co_await WaitForFixedUpdate{};
    }
    if (visual) {
      visual->transform().localPosition = rest;
      visual->transform().localRotation = restTurn;
    }
  }

  Audio::PlayOneShot("explosion");
  Item* bomb = GetComponent<Item>();
  if (ObjectPooler* pool = ObjectPooler::Instance)
    if (SceneObject* fx = pool->GetPooledObject(Item::kFireworkSplash, this)) {
      fx->transform().SetPosition(visual ? visual->transform().position() : transform().position());
      if (auto* tint = fx->GetComponentInChildren<IColorableComponent>(true); tint && bomb)
        tint->SetColor(bomb->color());
    }
  if (bomb) {
    // The place stays empty: the level is over.
    if (Square* sq = bomb->square.get(); sq && sq->item == bomb) sq->RemoveItemWithoutRefill();
    bomb->SetSquare(nullptr);
  }
  // A separate visual is switched off in any case; hide matters only when the visual is the bomb's
  // own object.
  if (visual && (hide || visual != gameObject())) visual->SetActive(false);

  if (SceneObject* w = wave.get()) {
    w->SetActive(true);
    w->transform().SetPosition(endPos);
    if (auto* r = w->GetComponent<SpriteRenderer>()) r->sortingOrder = kWaveOrder;
    const double start = Time::time;
    while (wave && Time::time - start < kWaveSeconds) {
      const float dt = Time::deltaTime;
      // Scaling by frame time adds about 25 to each axis over the second the wave lasts.
      wave->transform().localScale += Vec3(kWaveGrowth * dt, kWaveGrowth * dt, kWaveGrowth * dt);
      wave->transform().localPosition += Vec3(0, 0, kWaveDepthSpeed * dt);
      co_await WaitForFixedUpdate{};
    }
    if (wave) wave->SetActive(false);
  }
  if (myCallback) myCallback();
}

}  // namespace cascade
