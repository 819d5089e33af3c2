/*
 * Keeps a piece's colour index, picks the matching sprite from the current level's set and passes
 * the change on. SetColor is the central path: it checks the index against the set, stores it,
 * paints one renderer and notifies the receivers under the owning piece. RandomizeColor feeds it a
 * drawn colour. Pieces that are not combinable get a unique number as colour instead, written on
 * each activation.
 */
#include "items/IColorableComponent.h"

#include "core/LevelManager.h"
#include "items/ColorGenerator.h"
#include "items/IColorChangable.h"
#include "items/Item.h"
#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/Template.h"

namespace cascade {

namespace {
// Counts up from 1048576 across all components, so two of them never compare equal by this number.
int32_t NextIdentityHash() {
  static int32_t next = IColorableComponent::kIdentityHashBase;
  return next++;
}

/// One sprite set as the template writes it: {"level": 3, "Sprites": ["item_red", ...]}.
void ReadSet(RecordReader& r, LevelSpriteSet& out) {
  r.Read("level", out.level);
  std::vector<std::string> names;
  r.Read("Sprites", names);
  out.Sprites.clear();
  for (const std::string& name : names) out.Sprites.push_back(cascade::Sprites::Get(name));
}
}  // namespace

IColorableComponent::IColorableComponent() : identityHash_(NextIdentityHash()) {}

void IColorableComponent::Read(RecordReader& r, TemplateContext& ctx) {
  r.Read("color", color);
  if (const nlohmann::json* value = r.Value("Sprites")) {
    const nlohmann::json& sets = *value;
    if (!sets.is_array()) r.FailAt("Sprites", "expected an array of sprite sets");
    Sprites.clear();
    for (size_t i = 0; i < sets.size(); ++i) {
      // The nested reader gets the full path of its element, such as Sprites[0], so that a reading
      // error can name the exact set.
      RecordReader sr(sets[i], r.file(),
                      r.path().empty() ? "Sprites[" + std::to_string(i) + "]"
                                       : r.path() + ".Sprites[" + std::to_string(i) + "]");
      Sprites.emplace_back();
      ReadSet(sr, Sprites.back());
      sr.Finish();
    }
  }
  ReadSpriteField(r, "randomEditorSprite", randomEditorSprite);
  ctx.ReadComponent(r, "directSpriteRenderer", directSpriteRenderer);
  r.Read("RandomColorOnAwake", RandomColorOnAwake);
}

void IColorableComponent::Awake() {
  if (RandomColorOnAwake) RandomizeColor();
}

void IColorableComponent::OnEnable() {
  const Item* item = OwnerItem();
  // Replaces whatever colour was stored, on reuse as well, so the piece equals no other in a
  // colour comparison.
  if (item && !item->Combinable) color = identityHash_;
}

Item* IColorableComponent::OwnerItem() const {
  return gameObject() ? gameObject()->GetComponentInParent<Item>() : nullptr;
}

// Level 0 goes straight to the first set. With sets for levels 1 and 3, level 3 gets its own and
// level 5 falls back to that of level 1. The result refers into Sprites, so it must not be held
// across a change of that list.
const std::vector<std::shared_ptr<Sprite>>& IColorableComponent::GetSprites(int32_t level) const {
  static const std::vector<std::shared_ptr<Sprite>> none;
  if (Sprites.empty()) return none;
  if (level != 0)
    for (const LevelSpriteSet& set : Sprites)
      if (set.level == level) return set.Sprites;
  return Sprites.front().Sprites;
}

std::shared_ptr<Sprite> IColorableComponent::GetSprite(int32_t level, int32_t c) const {
  const auto& set = GetSprites(level);
  if (c < 0 || static_cast<size_t>(c) >= set.size()) return nullptr;
  return set[static_cast<size_t>(c)];
}

const std::vector<std::shared_ptr<Sprite>>& IColorableComponent::CurrentSprites() const {
  return GetSprites(LevelManager::THIS ? LevelManager::THIS->currentLevel : 0);
}

void IColorableComponent::SetColor(int32_t c) {
  const auto& set = CurrentSprites();
  if (c < 0 || static_cast<size_t>(c) >= set.size()) return;
  const Item* item = OwnerItem();
  // A multicolour piece keeps its stored colour but is still painted, and its receivers are still
  // told.
  if (!item || item->currentType != ItemsTypes::MULTICOLOR) color = c;
  SpriteRenderer* target = GetComponent<SpriteRenderer>();
  if (!target) target = directSpriteRenderer.get();
  if (target) target->sprite = set[static_cast<size_t>(c)];
  SceneObject* root = gameObject();
  // The search starts at the piece, not at this component, so receivers on sibling objects hear of
  // the change too.
  if (Item* owner = OwnerItem()) root = owner->gameObject();
  if (!root) return;
  for (IColorChangable* receiver : root->GetComponentsInChildren<IColorChangable>(true))
    receiver->OnColorChanged(c);
}

void IColorableComponent::RandomizeColor() {
  const Item* item = OwnerItem();
  // A drawn colour without a sprite in the current set is ignored by SetColor, which leaves the
  // old colour in place.
  SetColor(
      ColorGenerator::GenColor(item ? item->square.get() : nullptr, Item::kMaxColors, -1, false));
}

}  // namespace cascade
