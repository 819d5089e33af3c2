#include "items/itemTimeBomb.h"

#include <algorithm>
#include <string>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/BombFailedAnimation.h"
#include "level/LevelData.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

namespace cascade {

void itemTimeBomb::Read(RecordReader& r, TemplateContext& ctx) {
  ItemKind::Read(r, ctx);
  r.Read("timer", timer);
}

void itemTimeBomb::Awake() {
  ItemKind::Awake();
  SceneObject* root = gameObject();
  if (!root || !root->world()) return;
  // Under the visual so the number follows its animations; the visual is the first child.
  SceneObject* parent = root->childCount() > 0 ? root->GetChild(0) : root;
  SceneObject* o = root->world()->CreateObject(kCounterName, parent);
  // The drawer scales text by the object's scale; undo the piece's own so the size is in world
  // units.
  const Vec3 s = parent->transform().lossyScale();
  if (s.x != 0 && s.y != 0) o->transform().localScale = Vec3(1 / s.x, 1 / s.y, 1);
  auto* text = o->AddComponent<TextRenderer>();
  text->fontSize = kCounterFontSize;
  text->color = Color::White();
  text->outlineColor = Color(0.1f, 0.08f, 0.12f, 1);
  text->outlineWidth = 2;
  text->alignment = TextAlignment::Center;
  text->sortingLayerName = "Item";
  counter_ = Ref<TextRenderer>(text);
  LateUpdate();
}

void itemTimeBomb::OnEnable() {
  // A bomb from the pool starts again from its field's value.
  armed_ = false;
  Arm();
  // Under a key of its own: the handlers kept under the piece are dropped wholesale elsewhere.
  LevelManager::OnTurnEnd.UnsubscribeOwner(&timer);
  LevelManager::OnTurnEnd.Subscribe([this] { OnTurnEnd(); }, &timer);
  ItemKind::OnEnable();
}

void itemTimeBomb::OnDisable() {
  LevelManager::OnTurnEnd.UnsubscribeOwner(&timer);
  ItemKind::OnDisable();
}

FieldBoard* itemTimeBomb::OwnField() const {
  if (FieldBoard* f = field.get()) return f;
  const Square* sq = square.get();
  return sq ? sq->field.get() : nullptr;
}

void itemTimeBomb::Arm() {
  if (armed_) return;
  const FieldBoard* own = OwnField();
  if (!own) return;
  timer = startTimer = std::max(own->fieldData.bombTimer, kMinStartTimer);
  armed_ = true;
  UpdateTimer();
}

void itemTimeBomb::OnTurnEnd() {
  Arm();
  const LevelManager* lm = LevelManager::THIS;
  // Every field of a level is built at the start; only the one being played counts moves.
  if (!armed_ || !lm || OwnField() != lm->Field()) return;
  timer = std::max(timer - 1, 0);
  UpdateTimer();
}

void itemTimeBomb::Destroy(Item* item1, Item*) {
  Item* piece = item1 ? item1 : this;
  if (Square* sq = piece->square.get()) sq->DestroyBlock(false);
  Audio::PlayOneShot(kExplosionClip);
  piece->DestroyBehaviour();
}

void itemTimeBomb::ExlodeAnimation(bool hide, std::function<void()> callback) {
  if (LevelData* level = LevelManager::CurrentLevel()) level->limit = 0;
  if (!callback) callback = OnExlodeAnimationFinished;
  if (Animator* a = anim.get()) a->SetEnabled(false);
  if (TextRenderer* text = counter_.get()) text->SetEnabled(false);
  if (auto* animation = GetComponent<BombFailedAnimation>())
    animation->BombFailed({0, 0, 0}, kFailedAnimationSpeed, hide, std::move(callback));
  else if (callback)
    callback();
}

void itemTimeBomb::UpdateTimer() {
  if (TextRenderer* text = counter_.get()) text->text = std::to_string(std::max<int32_t>(timer, 0));
}

void itemTimeBomb::LateUpdate() {
  Arm();
  TextRenderer* text = counter_.get();
  if (!text) return;
  UpdateTimer();
  // Follow the sprite: it changes layer and mask while entering and order when re-stacked.
  int order = 0;
  for (const auto& r : sprRenderer())
    if (r) {
      order = std::max(order, r->sortingOrder);
      text->sortingLayerName = r->sortingLayerName;
      text->maskInteraction = r->maskInteraction;
    }
  text->sortingOrder = order + 1;
}

}  // namespace cascade
