/*
 * Copies a removed layer's picture into a new object and animates it falling and fading. Launch
 * builds the object, sets the end points and lists it in the level manager's animateItems; Start
 * runs the Fly routine, which destroys the object at the end. OnDestroy takes it off the list
 * again.
 */
#include "board/BlockFlyAway.h"

#include <algorithm>

#include "board/Square.h"
#include "core/LevelManager.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace cascade {

SceneObject* BlockFlyAway::Launch(Square& square, Square& layer) {
  SpriteRenderer* picture = layer.GetComponent<SpriteRenderer>();
  SceneObject* at = square.gameObject();
  if (!picture || !picture->sprite || !at || !at->world()) return nullptr;
  SceneObject* o = at->world()->CreateObject("BlockFly", at->parent());
  const Vec3 start = square.transform().position();
  o->transform().SetPosition(start);
  o->transform().localScale = layer.transform().localScale;
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = picture->sprite;
  r->size = picture->size;
  r->color = picture->color;
  r->sortingLayerName = "Effects";
  r->sortingOrder = picture->sortingOrder;
  auto* fly = o->AddComponent<BlockFlyAway>();
  fly->from = start;
  // Only the height changes, so the picture falls straight down.
  fly->to = {start.x, kEndY, start.z};
  if (LevelManager::THIS) LevelManager::THIS->animateItems.push_back(o);
  return o;
}

void BlockFlyAway::Start() {
  StartCoroutine(Fly());
}

Routine BlockFlyAway::Fly() {
  auto* r = GetComponent<SpriteRenderer>();
  for (float t = 0; t < kDuration;) {
    co_await NextFrame{};
    t += Time::deltaTime;
    // Clamped so that a long last frame cannot overshoot. At t = 0.25, k is 0.5: InQuad gives
    // 0.25, so a quarter of the path is covered while the alpha is already 0.5.
    const float k = std::min(t / kDuration, 1.f);
    transform().SetPosition(Vec3::Lerp(from, to, Evaluate(Ease::InQuad, k)));
    if (r) r->color.a = 1 - k;
  }
  if (gameObject()->world()) gameObject()->world()->Destroy(gameObject());
}

void BlockFlyAway::OnDestroy() {
  if (!LevelManager::THIS) return;
  auto& list = LevelManager::THIS->animateItems;
  // Done here and not in Fly, so the entry also goes when the object is destroyed in mid-flight.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<SceneObject>& a) { return a == gameObject(); }),
             list.end());
}

}  // namespace cascade
