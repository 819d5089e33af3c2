// Swapping: a drag becomes a swap with a neighbour, which stays when it makes a match or pairs
// bonus pieces and goes back otherwise. A kept swap spends a move and hands its pieces to the
// bonus combination of their kinds and to the destroying pipeline.
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "boosts/BoostIcon.h"
#include "common/BoostType.h"
#include "core/GameBlocker.h"
#include "core/LevelManager.h"
#include "core/WaitForSecCustom.h"
#include "core/WaitWhileDestroyPipeline.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "matching/CombineManager.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {

namespace {

/// Pattern priority of a piece without a pattern component.
constexpr int kNoPatternPriority = 100;
/// Drawing order of the bonus piece shown in front during a bonus swap.
constexpr int kBonusFrontOrder = 3;
/// Fixed steps accumulate rounding; an arrival this close counts.
constexpr double kArrivalEpsilon = 1e-4;

bool IsBonusKind(ItemsTypes t) {
  return t == ItemsTypes::MULTICOLOR || t == ItemsTypes::MARMALADE || t == ItemsTypes::PACKAGE ||
         t == ItemsTypes::VERTICAL_STRIPED || t == ItemsTypes::HORIZONTAL_STRIPED;
}

bool FreeMoveActive(const LevelManager& lm) {
  const BoostIcon* boost = lm.ActivatedBoost();
  return boost && boost->type == BoostType::FreeMove;
}

/// A match of the swap, held across the swap's waits.
struct SwapMatch {
  std::vector<Ref<Item>> items;
  int32_t color = 0;
  ItemsTypes nextType = ItemsTypes::NONE;
};

void Collect(const std::vector<Combine>& combines, std::vector<SwapMatch>& out) {
  for (const Combine& c : combines) {
    SwapMatch m;
    m.color = c.color;
    m.nextType = c.nextType;
    for (Item* i : c.items) m.items.emplace_back(i);
    out.push_back(std::move(m));
  }
}

/// Places a moving swap piece: `depth` nearer to the viewer than the square at `to`.
void PlaceSwapPiece(Item& item, Vec3 from, Vec3 to, float t, float depth) {
  const float k = std::clamp(t, 0.f, 1.f);
  item.transform().SetPosition(
      {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z - depth});
}

/// Whether a swapped piece still stands on `sq`, where the swap put it. Near its new square a
/// piece may fall on into a square that emptied meanwhile; from then on its fall owns it.
bool StillOn(const Item* piece, const Square* sq) {
  return piece && sq && piece->square.get() == sq && sq->item.get() == piece && !piece->falling &&
         !piece->needFall;
}

/// Puts a piece back at rest on its square.
void Rest(Item* item) {
  if (!item || !item->square) return;
  const Vec3 at = item->square->transform().position();
  item->transform().SetPosition({at.x, at.y, at.z + Square::kTowardsViewer});
}

/// The fall blockers that are not on either swapped piece: the swap must not wait for its own.
bool OtherBlockersExist(const Ref<Item>& a, const Ref<Item>& b) {
  const LevelManager* lm = LevelManager::THIS;
  if (!lm) return false;
  const SceneObject* oa = a ? a->gameObject() : nullptr;
  const SceneObject* ob = b ? b->gameObject() : nullptr;
  return std::any_of(lm->_stopFall.begin(), lm->_stopFall.end(), [oa, ob](const Ref<Object>& r) {
    const auto* blocker = dynamic_cast<const Component*>(r.get());
    if (!blocker) return static_cast<bool>(r);
    const SceneObject* on = blocker->gameObject();
    return on != oa && on != ob;
  });
}

/// Held while a swapped piece's destruction is at work, but not for a long effect of its kind.
Routine HoldSwapBlocker(Ref<GameBlocker> blocker, Ref<Item> a, Ref<Item> b) {
  auto combining = [a, b] {
    for (const Ref<Item>& i : {a, b})
      if (i && i->destroying && !i->longDestroying && i->gameObject()->activeInHierarchy())
        return true;
    return false;
  };
  auto held = [blocker, combining] { return blocker && combining(); };
  if (held()) co_await WaitWhile(held);
  if (blocker) cascade::Destroy(blocker.get());
}

}  // namespace

// ---- Drag -----------------------------------------------------------------------------------

Vec2 Item::GetMousePosition() const {
  const Camera* camera = Camera::main();
  return camera ? camera->ScreenToWorldPoint(Input::mousePosition()) : Input::mousePosition();
}

void Item::UpdateDrag() {
  const LevelManager* lm = LevelManager::THIS;
  // A piece whose swap has already started has nothing left to evaluate; letting it take
  // `usedItem` again would lock every other drag until the pointer is released.
  if (!dragThis || !lm || lm->findMatchesStarted || usedItem || switchDirection != Vec3{}) return;
  usedItem = this;
  const Vec2 p = GetMousePosition();
  deltaPos = mousePos - Vec3{p.x, p.y, mousePos.z};
  SwitchDirection(deltaPos);
}

void Item::SwitchDirection(Vec3 delta) {
  deltaPos = delta;
  if (Vec2(delta.x, delta.y).Magnitude() <= kMinDragDistance) {
    usedItem.reset();
    return;
  }
  LevelManager* lm = LevelManager::THIS;
  if (lm) lm->SetDragBlocked(true);
  switchItem.reset();
  const float ax = std::fabs(delta.x), ay = std::fabs(delta.y);
  if (ax > ay) {
    if (delta.x > 0) switchDirection.x = 1;
    if (delta.x < 0) switchDirection.x = -1;
  } else if (ax < ay) {
    if (delta.y > 0) switchDirection.y = 1;
    if (delta.y < 0) switchDirection.y = -1;
  }
  Square* own = square.get();
  Square* n = nullptr;
  if (own) {
    // The delta is start minus current: a drag to the right has a negative x.
    if (switchDirection.x > 0)
      n = own->GetNeighborLeft(true);
    else if (switchDirection.x < 0)
      n = own->GetNeighborRight(true);
    else if (switchDirection.y > 0)
      n = own->GetNeighborBottom(true);
    else if (switchDirection.y < 0)
      n = own->GetNeighborTop(true);
  }
  neighborSquare = n;
  if (n) switchItem = n->GetItem();
  Square* top = n ? n->GetSubSquare() : nullptr;
  if (switchItem && top && top->CanGoOut() && lm) {
    lm->StartCoroutine(SwitchingRoutine(Ref<Item>(this)));
    return;
  }
  ResetDrag();
}

void Item::ResetDrag() {
  SetDragThis(false);
  if (usedItem == this || !usedItem) usedItem.reset();
  switchDirection = {};
  neighborSquare.reset();
  switchItem.reset();
  if (LevelManager* lm = LevelManager::THIS) lm->SetDragBlocked(false);
}

// ---- Matches and rules ----------------------------------------------------------------------

std::vector<Combine> Item::GetMatchesAround() {
  Square* sq = square.get();
  LevelManager* lm = LevelManager::THIS;
  if (!sq || !lm) return {};
  const std::vector<Item*> found = sq->FindMatchesAround(FindSeparating::NONE, 3, nullptr);
  if (found.empty()) return {};
  cascade::CombineManager& manager = lm->CombineManager();
  // The classification measures groups against the field's size.
  if (const FieldBoard* f = sq->field.get()) {
    manager.maxCols = f->maxCols();
    manager.maxRows = f->maxRows();
  }
  Combine combine;
  combine.ConvertToCombine(found);
  PieceCombineMap map;
  for (Item* i : combine.items) map.Set(i, &combine);
  Combine* const list[] = {&combine};
  std::vector<Combine> result = manager.CheckCombines(map, std::span<Combine* const>(list, 1));
  lm->combo += static_cast<int32_t>(result.size());
  return result;
}

bool Item::IsSwitchBonus() const {
  const Item* other = switchItem.get();
  if (!other) return false;
  const ItemsTypes c = currentType, s = other->currentType;
  const bool multi = c == ItemsTypes::MULTICOLOR || s == ItemsTypes::MULTICOLOR;
  if (multi && (Combinable || other->Combinable)) return true;
  if (c == ItemsTypes::MULTICOLOR && s == ItemsTypes::MULTICOLOR) return true;
  return c != ItemsTypes::NONE && c != ItemsTypes::INGREDIENT && s != ItemsTypes::NONE &&
         s != ItemsTypes::INGREDIENT && Combinable && other->Combinable;
}

bool Item::NotContainsBoth(ItemsTypes type1, ItemsTypes type2) const {
  const Item* other = switchItem.get();
  return currentType != type1 && (!other || other->currentType != type2);
}

bool Item::ContainsBoth(ItemsTypes type1, ItemsTypes type2) const {
  const Item* other = switchItem.get();
  if (!other) return false;
  const ItemsTypes c = currentType, s = other->currentType;
  return (c == type1 && s == type2) || (c == type2 && s == type1);
}

bool Item::IsSwapKept(const Item& dragged, const Item& other, bool matched, bool freeMove) {
  const ItemsTypes c = dragged.currentType, s = other.currentType;
  const bool multi = c == ItemsTypes::MULTICOLOR || s == ItemsTypes::MULTICOLOR;
  if (!matched && !dragged.IsSwitchBonus() && !freeMove && !multi) return false;
  if (dragged.ContainsBoth(ItemsTypes::MULTICOLOR, ItemsTypes::INGREDIENT)) return false;
  if (dragged.ContainsBoth(ItemsTypes::MULTICOLOR, ItemsTypes::SPIRAL)) return false;
  if (c == ItemsTypes::TimeBomb && s == ItemsTypes::TimeBomb && !matched) return false;
  if (matched) return true;
  if ((IsBonusKind(c) || IsBonusKind(s)) &&
      (!dragged.CombinableWithBonus || !other.CombinableWithBonus))
    return false;
  return true;
}

// ---- Bonus combination ----------------------------------------------------------------------

GameBlocker* Item::BonusesAnimation(Item* item1, Item* item2) {
  if (!item1 || !item2) return nullptr;
  if (!item1->Combinable || !item1->CombinableWithBonus || !item2->Combinable ||
      !item2->CombinableWithBonus)
    return nullptr;
  const bool multi =
      item1->currentType == ItemsTypes::MULTICOLOR || item2->currentType == ItemsTypes::MULTICOLOR;
  const bool bothBonus =
      item1->currentType != ItemsTypes::NONE && item2->currentType != ItemsTypes::NONE;
  if (!bothBonus && !multi) return nullptr;
  GameBlocker* blocker = nullptr;
  if (!multi && item1->gameObject()) blocker = item1->gameObject()->AddComponent<GameBlocker>();
  // The pattern components carry no priority yet: both rank equal and the dragged piece
  // comes to the front.
  const int p1 = kNoPatternPriority, p2 = kNoPatternPriority;
  Item* front = p2 < p1 ? item2 : item1;
  for (SpriteRenderer* r : front->GetSpriteRenderers()) r->sortingOrder = kBonusFrontOrder;
  return blocker;
}

void Item::ReleaseSwapBlocker(GameBlocker* blocker, Item* item1, Item* item2) {
  if (!blocker) return;
  if (LevelManager* lm = LevelManager::THIS)
    lm->StartCoroutine(
        HoldSwapBlocker(Ref<GameBlocker>(blocker), Ref<Item>(item1), Ref<Item>(item2)));
  else
    cascade::Destroy(blocker);
}

void Item::Check(Item*, Item*) {
  // The kinds that combine after a swap override this and forward the pairs they do not own;
  // the others (ingredients, spirals, time bombs) combine with nothing.
}

// ---- The swap routine -----------------------------------------------------------------------

Routine Item::SwitchingRoutine(Ref<Item> dragged) {
  Ref<Square> neighbor = dragged ? dragged->neighborSquare : Ref<Square>();
  Ref<Item> other = dragged ? dragged->switchItem : Ref<Item>();
  Ref<Square> own = dragged ? dragged->square : Ref<Square>();
  const bool runnable = dragged && dragged->switchDirection != Vec3{} && neighbor && other && own;
  if (runnable) {
    // Logical swap first: the matches are searched where the pieces will stand.
    neighbor->SetItem(dragged.get());
    own->SetItem(other.get());
    dragged->SetSquare(neighbor.get());
    other->SetSquare(own.get());
    std::vector<SwapMatch> combines2;
    Collect(dragged->GetMatchesAround(), combines2);
    Collect(other->GetMatchesAround(), combines2);

    const Vec3 startPos = dragged->transform().position();
    const Vec3 neighborPos = neighbor->transform().position();
    const Vec3 startRest{startPos.x, startPos.y, own->transform().position().z};
    const bool multi = dragged->currentType == ItemsTypes::MULTICOLOR ||
                       other->currentType == ItemsTypes::MULTICOLOR;
    double startTime = Time::fixedTime;
    double distCovered = 0;
    while (distCovered < 1 - kArrivalEpsilon) {
      co_await WaitForFixedUpdate{};
      if (!dragged || !other) break;
      distCovered = (Time::fixedTime - startTime) * kSwapSpeed;
      const float t = static_cast<float>(distCovered + kArrivalEpsilon);
      if (StillOn(dragged.get(), neighbor.get()))
        PlaceSwapPiece(*dragged, startRest, neighborPos, t, kSwapDepthDragged);
      if (!multi && StillOn(other.get(), own.get()))
        PlaceSwapPiece(*other, neighborPos, startRest, t, kSwapDepthOther);
    }

    LevelManager* lm = LevelManager::THIS;
    if (dragged && other && lm) {
      const bool matched = !combines2.empty();
      const bool freeMove = FreeMoveActive(*lm);
      if (IsSwapKept(*dragged, *other, matched, freeMove)) {
        if (!freeMove) {
          if (lm->levelData && lm->levelData->limitType == LIMIT::MOVES) --lm->levelData->limit;
          ++lm->moveID;
          // The input watchdog follows the move just counted.
          lm->SetDragBlocked(true);
        } else {
          lm->SetActivatedBoost(nullptr);
        }
        lm->lastDraggedItem = dragged;
        lm->lastSwitchedItem = other;
        Ref<GameBlocker> swapBlocker(dragged->BonusesAnimation(dragged.get(), other.get()));
        auto stopFall = [dragged, other] { return OtherBlockersExist(dragged, other); };
        if (stopFall()) co_await WaitWhile(stopFall);
        if (dragged && other) dragged->Check(dragged.get(), other.get());
        ReleaseSwapBlocker(swapBlocker.get(), dragged.get(), other.get());
        for (const SwapMatch& m : combines2) {
          if (m.nextType == ItemsTypes::NONE) continue;
          Item* d = lm->lastDraggedItem.get();
          Item* s = lm->lastSwitchedItem.get();
          if (d && m.color == d->color())
            d->SetNextType(m.nextType);
          else if (s && m.color == s->color())
            s->SetNextType(m.nextType);
        }
        const bool bothBonus = dragged && other && dragged->currentType != ItemsTypes::NONE &&
                               dragged->CombinableWithBonus &&
                               other->currentType != ItemsTypes::NONE && other->CombinableWithBonus;
        if (bothBonus) {
          // Whatever the pair did, the turn brings the board to rest and frees the input.
          lm->FindMatches();
        } else {
          std::vector<Item*> destroyItems;
          for (const SwapMatch& m : combines2)
            for (const Ref<Item>& i : m.items)
              if (i && i->gameObject()->activeInHierarchy()) destroyItems.push_back(i.get());
          if (LevelManager::THIS) LevelManager::THIS->FindMatches();
          Delays delays;
          delays.after = Delays::Wait::Of<WaitForSecCustom>();
          auto bunch = std::make_shared<WaitWhileDestroyPipeline>(destroyItems, delays);
          co_await bunch;
        }
        // A pair that nothing combined stays where the swap put it.
        for (const Ref<Item>& i : {dragged, other})
          if (i && !i->destroying && i->gameObject()->activeInHierarchy()) Rest(i.get());
        if (const LevelData* level = lm->levelData.get())
          for (const auto& counter : level->GetTargetsByAction(CollectingTypes::ReachBottom))
            counter->CheckBottom();
        Item* host = dragged && dragged->gameObject()->activeInHierarchy() ? dragged.get()
                     : other && other->gameObject()->activeInHierarchy()   ? other.get()
                                                                           : nullptr;
        if (host) host->CheckAndChangeTypes();
      } else {
        // Back exactly as before: squares, positions, nothing spent. A piece that fell on
        // meanwhile stays with its fall, and the other goes back only onto a square still free.
        const bool draggedStayed = StillOn(dragged.get(), neighbor.get());
        const bool otherStayed = StillOn(other.get(), own.get());
        const bool draggedBack = draggedStayed && (otherStayed || !own->item);
        const bool otherBack = otherStayed && (draggedStayed || !neighbor->item);
        if (draggedBack) dragged->SetSquare(own.get());
        if (otherBack) other->SetSquare(neighbor.get());
        if (draggedBack && otherBack) {
          neighbor->SetItem(other.get());
          own->SetItem(dragged.get());
        } else if (draggedBack) {
          own->SetItem(dragged.get());
          neighbor->SetItem(nullptr);
        } else if (otherBack) {
          neighbor->SetItem(other.get());
          own->SetItem(nullptr);
        }
        // The board changed under the swap: the turn brings it to rest.
        if (!(draggedBack && otherBack)) lm->FindMatches();
        Audio::PlayOneShot(kWrongMatchClip);
        startTime = Time::fixedTime;
        distCovered = 0;
        while (distCovered < 1 - kArrivalEpsilon) {
          co_await WaitForFixedUpdate{};
          if (!dragged || !other) break;
          distCovered = (Time::fixedTime - startTime) * kSwapSpeed;
          const float t = static_cast<float>(distCovered + kArrivalEpsilon);
          if (draggedBack && StillOn(dragged.get(), own.get()))
            PlaceSwapPiece(*dragged, neighborPos, startRest, t, kSwapDepthDragged);
          if (!multi && otherBack && StillOn(other.get(), neighbor.get()))
            PlaceSwapPiece(*other, startRest, neighborPos, t, kSwapDepthOther);
        }
        if (draggedBack && StillOn(dragged.get(), own.get())) Rest(dragged.get());
        if (otherBack && StillOn(other.get(), neighbor.get())) Rest(other.get());
        if (dragged) dragged->ResetDrag();
      }
    }
  }
  if (Item* d = dragged.get(); d && d->switchDirection == Vec3{} && !d->neighborSquare)
    d->ResetDrag();
}

}  // namespace cascade
