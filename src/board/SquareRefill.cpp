// Piece entry at entry cells: the refill routine, the spawner draw, ingredients one by one and
// by chance, and the spawner visual.
#include <algorithm>
#include <random>

#include "board/Disperser.h"
#include "board/FieldBoard.h"
#include "board/FieldDecorations.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "services/ObjectPooler.h"

namespace cascade {

namespace {

/// Free space between an entry arrow and the spawner beyond it, in cells.
constexpr float kSpawnerGapCells = 0.08f;

// Any kind other than ingredient_02 takes the first icon.
const char* IngredientName(Square::IngredientType t) {
  return kIngredientIcons[t == Square::IngredientType::ingredient_02 ? 1 : 0];
}

// A null object, a missing renderer or an unset sprite counts as no match, so callers can pass
// list entries unchecked.
bool ShowsOneOf(const SceneObject* obj, const std::vector<std::string>& pictures) {
  if (!obj) return false;
  const auto* r = obj->GetComponentInChildren<SpriteRenderer>(true);
  return r && r->sprite &&
         std::find(pictures.begin(), pictures.end(), r->sprite->name) != pictures.end();
}

/// The first sprite renderer of a piece shows `icon`.
void ShowIcon(SceneObject* obj, const std::string& icon) {
  if (!obj || icon.empty()) return;
  if (auto* r = obj->GetComponentInChildren<SpriteRenderer>(true)) r->sprite = Sprites::Get(icon);
}

std::string PoolKey(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// An inactive pooled copy of an ingredient target's piece template; the ingredient kind's copy
/// when the pool keys that template otherwise.
SceneObject* IngredientCopy(const TargetCounter& counter, const Object* activatedBy) {
  ObjectPooler* pool = ObjectPooler::Instance;
  if (!pool) return nullptr;
  SceneObject* obj = nullptr;
  if (!counter.targetTemplate.empty())
    obj = pool->GetPooledObject(PoolKey(counter.targetTemplate), activatedBy, false);
  if (!obj) obj = pool->GetPooledObject(ToString(ItemsTypes::INGREDIENT), activatedBy, false);
  return obj;
}

}  // namespace

// A product outside the listed ones falls through to NONE, which GenItem treats as a request for
// an ordinary piece.
ItemsTypes Square::ToItemType(Spawners product) {
  switch (product) {
    case Spawners::None:
      return ItemsTypes::NONE;
    case Spawners::SpiralBlock:
      return ItemsTypes::SPIRAL;
    case Spawners::TimeBomb:
      return ItemsTypes::TimeBomb;
    case Spawners::Ingredient:
      return ItemsTypes::INGREDIENT;
    case Spawners::HORIZONTAL_STRIPED:
      return ItemsTypes::HORIZONTAL_STRIPED;
    case Spawners::VERTICAL_STRIPED:
      return ItemsTypes::VERTICAL_STRIPED;
    case Spawners::MARMALADE:
      return ItemsTypes::MARMALADE;
    case Spawners::MULTICOLOR:
      return ItemsTypes::MULTICOLOR;
  }
  return ItemsTypes::NONE;
}

// ---- Refill ---------------------------------------------------------------------------------

Routine Square::CheckNullItem() {
  // One attempt per frame. The routine ends once the cell holds a piece, a piece could not be
  // made, or a destroyable obstacle is in the way; any other blockage is waited out.
  for (;;) {
    if (item) co_return;
    // For an entry cell IsHaveItemsAbove answers false at once, so here the solid test is what
    // holds a piece back.
    if (!IsHaveSolidAbove() && !IsHaveItemsAbove() && isEnterPoint) {
      const LevelData* level = LevelManager::CurrentLevel();
      bool made = true;
      // Once the level's targets are all reached, a spawner cell refills like a plain entry cell.
      if (!isSpawnerPoint || (level && level->IsTotalTargetReached())) {
        made = GenItem(true, ItemsTypes::NONE, -1, nullptr) != nullptr;
      } else if (SpawnerType.SpawnersType == Spawners::Ingredient) {
        // An ingredient slot takes over the whole cell: the other slot's product is never drawn,
        // and with ingredients in both slots the first one's choice is used.
        made = IngredientSpawnerStep(SpawnerType.IngredentSpawner_01);
      } else if (SpawnerType.SpawnersType_2 == Spawners::Ingredient) {
        made = IngredientSpawnerStep(SpawnerType.IngredentSpawner_02);
      } else {
        // A draw of None still fills the cell, with an ordinary piece; only the spawner's
        // animation is left out.
        const Spawners p = getSpawnersProbability(SpawnerType);
        if (p != Spawners::None)
          if (Disperser* d = Spawner.get()) d->Animate();
        made = GenItem(true, ToItemType(p), -1, nullptr) != nullptr;
      }
      // A kind the pool cannot supply has been reported; trying again every frame would only
      // repeat the report. The cell stays empty until it is emptied again.
      if (!made) co_return;
    } else if (IsHaveDestroybleObstacle()) {
      co_return;
    }
    co_await WaitForEndOfFrame{};
  }
}

// False means only that a piece could not be made, which ends the refill. Frames that deliberately
// make nothing return true, so the routine keeps asking.
bool Square::IngredientSpawnerStep(const IngredientSpawner& choice) {
  // A spawner with neither ingredient selected never makes a piece; its cell stays empty.
  if (!choice.Ingredient_01 && !choice.Ingredient_02) return true;
  // The flag alternates between successive calls: make a piece, skip, make a piece. This keeps two
  // pieces from entering on consecutive frames.
  if (SpawnOneByOne) {
    SpawnOneByOne = false;
    return true;  // this frame is skipped
  }
  // Set before the piece is made: a piece that enters and moves on at once empties the cell
  // again inside this call, and that refill must already see this frame as used.
  SpawnOneByOne = true;
  Item* made = nullptr;
  // With both kinds selected a random unfinished target decides the kind; with one selected the
  // kind is fixed.
  if (choice.Ingredient_01 && choice.Ingredient_02) {
    made = GenIngredientOneByOne();
  } else {
    CurrentIngredientType =
        choice.Ingredient_02 ? IngredientType::ingredient_02 : IngredientType::ingredient_01;
    made = GenIngredientOneByOne(CurrentIngredientType);
  }
  return made != nullptr;
}

// ---- The spawner draw -----------------------------------------------------------------------

void Square::SpawnerKeys(const SingleSpawn& s, float& key1, float& key2) {
  s.DrawKeys(key1, key2);
}

// One random number is laid against two adjoining ranges, the second product's first. With key1
// 0.5 and key2 0.3, a draw of 0.2 gives the second product, 0.6 the first, and 0.9 nothing.
Spawners Square::getSpawnersProbability(const SingleSpawn& s) {
  float key1 = 0, key2 = 0;
  SpawnerKeys(s, key1, key2);
  const float r = std::uniform_real_distribution<float>(0.f, 1.f)(Random::Engine());
  Spawners result = Spawners::None;
  if (r < key2)
    result = s.SpawnersType_2;
  else if (r < key1 + key2)
    result = s.SpawnersType;
  // With two real products the same one is not given twice running. Prev survives a suppressed
  // draw, so drawing A, A, A, B yields A, None, None, B. A lone product may repeat freely.
  if (s.SpawnersType != Spawners::None && s.SpawnersType_2 != Spawners::None) {
    if (result == Prev)
      result = Spawners::None;
    else if (result != Spawners::None)
      Prev = result;
  }
  return result;
}

// ---- Ingredients ----------------------------------------------------------------------------

std::vector<TargetCounter*> Square::IngredientTargets() const {
  // The pointers refer to the level's own counters and are meant for immediate use. Without a
  // level the list is empty, and callers then fall back to an ordinary piece.
  std::vector<TargetCounter*> out;
  const LevelData* level = LevelManager::CurrentLevel();
  if (!level) return out;
  for (const auto& c : level->GetTargetsByAction(CollectingTypes::ReachBottom))
    if (c && !c->IsTotalTargetReached()) out.push_back(c.get());
  return out;
}

// Pieces are recognised by the picture they show, not by their type. Objects in animateItems are
// counted too, as a piece that has left the board would otherwise look missing and be replaced too
// early.
int32_t Square::CountIngredient(const TargetCounter& counter) const {
  int32_t n = 0;
  if (const FieldBoard* f = field.get())
    for (Item* piece : f->GetItems(false, nullptr, true)) {
      const auto sprite = piece->GetSprite();
      if (sprite && std::find(counter.extraObjects.begin(), counter.extraObjects.end(),
                              sprite->name) != counter.extraObjects.end())
        ++n;
    }
  if (const LevelManager* lm = LevelManager::THIS)
    for (const auto& flying : lm->animateItems)
      if (ShowsOneOf(flying.get(), counter.extraObjects)) ++n;
  return n;
}

// Yields an ingredient only if its target is unfinished, none of that kind is present and the cell
// is not first in its sequence. With a count of 3, one piece present gives an ordinary piece and
// none present gives the ingredient.
Item* Square::GenIngredientOneByOne(IngredientType ingredientType) {
  const auto targets = IngredientTargets();
  if (targets.empty()) return GenItem(true, ItemsTypes::NONE, -1, nullptr);
  const TargetCounter* selected = nullptr;
  for (const TargetCounter* t : targets)
    if (t->extraObject == IngredientName(ingredientType)) {
      selected = t;
      break;
    }
  const int32_t need = selected ? selected->count : 0;
  const int32_t present = selected ? CountIngredient(*selected) : 0;
  if (selected && present == 0 && orderInSequence != 0 && need >= 1) {
    const std::string icon = selected->extraObject;
    Item* made = GenItem(true, ItemsTypes::INGREDIENT, -1, nullptr);
    // The ingredient shows the kind it is; the counters recognise it by that picture.
    if (made) ShowIcon(made->gameObject(), icon);
    return made;
  }
  return GenItem(true, ItemsTypes::NONE, -1, nullptr);
}

// Each unfinished target is equally likely, however many pieces it still needs. The overload
// called at the end looks the target up again by icon and may still settle for an ordinary piece.
Item* Square::GenIngredientOneByOne() {
  const auto targets = IngredientTargets();
  if (targets.empty()) return GenItem(true, ItemsTypes::NONE, -1, nullptr);
  const TargetCounter* selected =
      targets[static_cast<size_t>(Random::Range(0, static_cast<int>(targets.size())))];
  CurrentIngredientType = selected->extraObject == kIngredientIcons[1]
                              ? IngredientType::ingredient_02
                              : IngredientType::ingredient_01;
  return GenIngredientOneByOne(CurrentIngredientType);
}

// GenItem asks here before it takes an ordinary piece, and null sends it back to that. The copy is
// fetched before the checks because the limit on simultaneous pieces is read from its Item
// component.
SceneObject* Square::GetIngredientItem() {
  const auto targets = IngredientTargets();
  if (targets.empty()) return nullptr;
  const TargetCounter* selected =
      targets[static_cast<size_t>(Random::Range(0, static_cast<int>(targets.size())))];
  const int32_t need = selected->count;
  const int32_t present = CountIngredient(*selected);
  SceneObject* copy = IngredientCopy(*selected, this);
  const Item* templ = copy ? copy->GetComponent<Item>() : nullptr;
  const int32_t cap = templ ? templ->SpawnAmount.SpawnAmount : 0;
  // Every refusal goes through here, so that the unused copy returns to the pool instead of being
  // lost to it.
  auto refuse = [copy]() -> SceneObject* {
    if (copy && ObjectPooler::Instance) ObjectPooler::Instance->PutBack(copy);
    return nullptr;
  };
  // With a count of 5 and 3 present, a cap of 2 refuses, while a cap of 4 passes and leaves 2
  // still needed.
  if (!copy || present >= cap) return refuse();
  if (need - present < 1) return refuse();
  if (orderInSequence == 0) return refuse();
  const LevelData* level = LevelManager::CurrentLevel();
  // Integer division. One value out of `range` lets the ingredient through, so a quotient of 10
  // means a chance of one in ten, and a larger level limit makes ingredients rarer.
  const int32_t range = (level ? level->limit : 0) / kIngredientChanceDivisor;
  if (Random::Range(0, range) != 0) return refuse();
  // The copy was fetched inactive, and only an accepted one is switched on.
  copy->SetActive(true);
  ShowIcon(copy, selected->extraObject);
  return copy;
}

// ---- The spawner visual ---------------------------------------------------------------------

void Square::CreateSpawner() {
  // An existing spawner is kept, so a repeated call changes nothing.
  if (SpawnerType.SpawnersType == Spawners::None || !gameObject() || Spawner) return;
  const std::string templ = LevelManager::THIS ? LevelManager::THIS->dispenserSpawner : "";
  Disperser* d = nullptr;
  if (!templ.empty() && Templates::Exists(templ))
    if (SceneObject* o = Instantiate(templ, gameObject())) {
      d = o->GetComponentInChildren<Disperser>(true);
      if (!d) d = o->AddComponent<Disperser>();
    }
  // Reached when the template is unset, unknown or could not be instantiated.
  if (!d) d = Disperser::Build(gameObject());
  if (!d) return;
  Spawner = d;
  SpawnerObject = d->gameObject();
  Transform& t = d->gameObject()->transform();
  // Scale, position and rotation are set before measuring, because the bounds read below depend on
  // them. The final offset assumes a visual that was measured at the cell's centre.
  t.localScale = {1.6f, 1.6f, 1};
  t.localPosition = {0, 0, 0};
  d->SetSpawnRenderer(SpawnerType);
  d->SetRotation(SpawnerType.rotationType);
  // Upstream of the cell, beyond its entry arrow: the visual's near edge a small gap past the
  // arrow's end, so the arrow and the product icons never cover each other.
  Vec2 up = -direction;
  // A cell without a flow direction gets its spawner above it.
  if (up.x == 0 && up.y == 0) up = {0, 1};
  const Vec3 centre = transform().position();
  float near = 0;
  bool any = false;
  for (const SpriteRenderer* r : d->gameObject()->GetComponentsInChildren<SpriteRenderer>()) {
    const Rect b = r->Bounds();
    // A renderer without any extent would add a meaningless point to the measurement.
    if (b.w <= 0 && b.h <= 0) continue;
    for (const Vec2 c :
         {Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y}, Vec2{b.x, b.y + b.h}, Vec2{b.x + b.w, b.y + b.h}}) {
      // The corner's distance from the cell's centre along the upstream axis; the smallest is the
      // near edge. With up (0, 1), a centre at y 2 and a lowest corner at y 1.5, near is -0.5.
      const float along = (c.x - centre.x) * up.x + (c.y - centre.y) * up.y;
      near = any ? std::min(near, along) : along;
      any = true;
    }
  }
  const FieldBoard* f = field.get();
  const float reach = f ? EntryArrowReach(*f, direction) : 0.f;
  const float gap = f ? f->squareHeight * kSpawnerGapCells : 0.f;
  // Subtracting near moves the edge, not the centre, to the wanted place. With reach 0.6, gap 0.08
  // and near -0.5 the visual moves 1.18, which puts its edge at 0.68.
  const float dist = reach + gap - near;
  t.localPosition = {up.x * dist, up.y * dist, 0};
}

}  // namespace cascade
