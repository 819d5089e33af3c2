#include "items/itemTimeBomb.h"

#include <algorithm>
#include <string>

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

void itemTimeBomb::LateUpdate() {
  TextRenderer* text = counter_.get();
  if (!text) return;
  text->text = std::to_string(std::max<int32_t>(timer, 0));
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
