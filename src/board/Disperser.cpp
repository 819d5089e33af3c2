/*
 * Shows what a spawner cell produces and which way it faces. The parts can be named by a template
 * or found by object name under the root, and Build creates objects with exactly those names. The
 * setters look for the parts themselves before they use them, so they do not depend on Awake
 * having run. Icons are picked from one list by product number, and the built-in list steps in
 * when the template gave none.
 */
#include "board/Disperser.h"

#include "platform/Animator.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/World.h"

namespace cascade {

namespace {
constexpr const char* kMain = "Main";
constexpr const char* kIcon = "Icon";
constexpr const char* kIcon1 = "Icon_1";
constexpr const char* kIcon2 = "Icon_2";
/// Icon places on the body: alone in the middle, or side by side for two products.
constexpr float kIconScale = 0.35f;
constexpr float kIconSide = 0.18f;

SpriteRenderer* RendererAt(SceneObject* root, const char* path) {
  SceneObject* o = root ? root->Find(path) : nullptr;
  return o ? o->GetComponent<SpriteRenderer>() : nullptr;
}
}  // namespace

void Disperser::Read(RecordReader& r, TemplateContext&) {
  std::vector<std::string> names;
  // The default or earlier list is replaced only when the record has this field.
  if (r.Read("SpawnersSprite", names)) {
    SpawnersSprite.clear();
    for (const auto& n : names) SpawnersSprite.push_back(Sprites::Get(n));
  }
}

void Disperser::Awake() {
  FindParts();
}

// Looks up only what is still unset, so parts named by the template are kept and repeated calls do
// no harm. A part that is not found stays null, and the setters skip it.
void Disperser::FindParts() {
  SceneObject* root = gameObject();
  if (!root) return;
  SceneObject* main = root->Find(kMain);
  // Without a "Main" child the whole object is turned, and the icons are searched directly under
  // the root.
  if (!MainObject) MainObject = main ? &main->transform() : &root->transform();
  SceneObject* base = main ? main : root;
  if (!SpawnItemRenderer) SpawnItemRenderer = RendererAt(base, kIcon);
  if (!SpawnItemRenderer_1) SpawnItemRenderer_1 = RendererAt(base, kIcon1);
  if (!SpawnItemRenderer_2) SpawnItemRenderer_2 = RendererAt(base, kIcon2);
  if (!_animator) _animator = root->GetComponentInChildren<Animator>(true);
  if (SpawnersSprite.empty())
    for (const auto& n : DefaultIconNames()) SpawnersSprite.push_back(Sprites::Get(n));
}

std::vector<std::string> Disperser::DefaultIconNames() {
  // Products 1 … 7: spiral, time bomb, ingredient, horizontal and vertical striped, marmalade,
  // multicolour.
  return {"spiral",        "timebomb_red",  "ingredient_01", "striped_h_red",
          "striped_v_red", "marmalade_red", "multicolor"};
}

void Disperser::SetSpawnRenderer(const SingleSpawn& s) {
  FindParts();
  // Product numbers start at 1 and list entries at 0: product 3 shows entry 2. With seven icons, 0
  // and 8 both give null, and the renderer then keeps the picture it had.
  auto icon = [this](Spawners p) -> std::shared_ptr<Sprite> {
    const auto k = static_cast<int32_t>(p);
    if (k < 1 || k > static_cast<int32_t>(SpawnersSprite.size())) return nullptr;
    return SpawnersSprite[static_cast<size_t>(k - 1)];
  };
  if (const auto first = icon(s.SpawnersType)) {
    if (SpriteRenderer* r = SpawnItemRenderer.get()) r->sprite = first;
    if (SpriteRenderer* r = SpawnItemRenderer_1.get()) r->sprite = first;
  }
  if (const auto second = icon(s.SpawnersType_2))
    if (SpriteRenderer* r = SpawnItemRenderer_2.get()) r->sprite = second;
  // The side places are switched together by the second product alone, so a cell that goes back
  // from two products to one hides both of them.
  const bool two = s.SpawnersType_2 != Spawners::None;
  if (SpriteRenderer* r = SpawnItemRenderer_1.get()) r->gameObject()->SetActive(two);
  if (SpriteRenderer* r = SpawnItemRenderer_2.get()) r->gameObject()->SetActive(two);
}

float Disperser::RotationOf(RotationType type) {
  switch (type) {
    case RotationType::Top:
      return 0.f;
    case RotationType::Bottom:
      return 180.f;
    case RotationType::Left:
      return 90.f;
    case RotationType::right:
      return 270.f;
  }
  return 0.f;
}

void Disperser::SetRotation(RotationType type) {
  FindParts();
  // The angle is set, not added, so calling this again with the same type changes nothing.
  if (MainObject) MainObject->localRotation = RotationOf(type);
}

void Disperser::Animate() {
  if (Animator* a = _animator.get()) a->SetTrigger("throw");
}

// Answers null when the parent is missing or not in a world. The root holds no picture itself;
// body and icons hang under the "Main" object, so one rotation turns them all.
Disperser* Disperser::Build(SceneObject* parent) {
  if (!parent || !parent->world()) return nullptr;
  World* world = parent->world();
  SceneObject* root = world->CreateObject("Spawner", parent);
  SceneObject* main = world->CreateObject(kMain, root);
  auto* body = main->AddComponent<SpriteRenderer>();
  body->sprite = Sprites::Get(kBodySprite);
  body->sortingLayerName = "Foreground";
  auto place = [&](const char* name, float x, float y) {
    SceneObject* o = world->CreateObject(name, main);
    o->transform().localPosition = {x, y, 0};
    o->transform().localScale = {kIconScale, kIconScale, 1};
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sortingLayerName = "Foreground";
    // One above the body's order within the same layer, so the icons are not covered by it.
    r->sortingOrder = 1;
  };
  place(kIcon, 0, 0);
  // Both side places sit 0.18 below the middle, one 0.18 to the left and the other 0.18 to the
  // right.
  place(kIcon1, -kIconSide, -kIconSide);
  place(kIcon2, kIconSide, -kIconSide);
  // Added last, when the objects it looks up by name already exist.
  return root->AddComponent<Disperser>();
}

}  // namespace cascade
