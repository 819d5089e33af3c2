/*
 * Tracks the progress of one target from its goal to completion. The goal is either the given
 * number or a tally of the board, where the sprite names in extraObjects decide what counts.
 * Reports of destroyed or arrived pieces end in OnCheckTarget, which launches a flight, and the
 * count drops through changeCount when that flight lands, which may run the win check. Jelly takes
 * another path: a report spreads it over the reported squares. Star targets recompute their count
 * from the score or the stars earned.
 */
#include "targets/TargetCounter.h"

#include <algorithm>
#include <set>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "common/IField.h"
#include "common/ISquareItemCommon.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/World.h"
#include "targets/AnimateItems.h"
#include "targets/TargetComponent.h"
#include "targets/TargetGUI.h"

namespace cascade {
namespace {

bool Shows(const SpriteRenderer* r, const std::vector<std::string>& sprites) {
  return r && r->sprite &&
         std::find(sprites.begin(), sprites.end(), r->sprite->name) != sprites.end();
}

// Without a current world the list is empty, so marker tallies made that early come to zero.
std::vector<TargetComponent*> Markers() {
  if (!World::HasCurrent()) return {};
  return World::Current().FindObjectsOfType<TargetComponent>();
}

// Both totals in GetSquareSpreadCount must use this same test, or the whole-level and
// current-field results would disagree.
bool CanTakeJelly(const Square& sq) {
  return sq.type != SquareTypes::NONE && !sq.GetSubSquare()->undestroyable;
}

}  // namespace

TargetCounter::TargetCounter(std::string templ, int32_t count_,
                             const std::vector<SpriteObject>& sprites, int32_t color_,
                             std::optional<TargetContainer> container, bool notFinishUntilMoveOut,
                             TargetObject entry_, const LevelData* level)
    : targetTemplate(std::move(templ)),
      count(count_),
      color(color_),
      targetLevel(std::move(container)),
      NotFinishUntilMoveOut(notFinishUntilMoveOut),
      entry(std::move(entry_)) {
  if (!level) level = LevelData::THIS;
  // For a score-based star target the incoming count is a star number, replaced here by that
  // star's threshold: 2 with a star2 of 5000 becomes 5000. Numbers outside 1 to 3 stay as given.
  // This precedes the Savecount assignment so that Savecount holds the score goal.
  if (targetLevel && targetLevel->name == "Stars" && entry.ShowTheScoreForStar.ShowTheScore) {
    showScores = true;
    if (level) {
      if (count == 1)
        count = level->star1;
      else if (count == 2)
        count = level->star2;
      else if (count == 3)
        count = level->star3;
    }
  }
  extraObjects.reserve(sprites.size());
  for (const auto& s : sprites) extraObjects.push_back(s.icon);
  if (!sprites.empty()) {
    // The first sprite flagged uiSprite becomes the icon; if none is flagged, the first in the
    // list does.
    auto ui = std::find_if(sprites.begin(), sprites.end(),
                           [](const SpriteObject& s) { return s.uiSprite; });
    extraObject = ui != sprites.end() ? ui->icon : sprites.front().icon;
  }
  // The board tally compares against extraObjects, so that list must be filled by now. For goals
  // taken from the level the result replaces the passed amount; otherwise count comes back
  // unchanged.
  count = GetCountForSquares(false);
  Savecount = preCount = count;
  if (targetLevel) collectingAction = targetLevel->collectAction;
}

const std::string& TargetCounter::GetTargetName() const {
  // The static string gives the returned reference something that outlives the call when there is
  // no container.
  static const std::string none;
  return targetLevel ? targetLevel->name : none;
}

bool TargetCounter::IsTargetSprite(const std::string& spriteName) const {
  return std::find(extraObjects.begin(), extraObjects.end(), spriteName) != extraObjects.end();
}

int32_t TargetCounter::SpriteMatchCount(SceneObject& obj) const {
  auto* common = obj.GetComponent<ISquareItemCommon>();
  if (!common) return 0;
  return SpriteMatchCount(common->GetSpriteRenderers());
}

int32_t TargetCounter::SpriteMatchCount(const std::vector<SpriteRenderer*>& renderers) const {
  int32_t n = 0;
  // Each renderer adds as many as its sprite name has entries in extraObjects, so one object with
  // two matching layers adds 2.
  for (const SpriteRenderer* r : renderers)
    if (r && r->sprite)
      n += static_cast<int32_t>(
          std::count(extraObjects.begin(), extraObjects.end(), r->sprite->name));
  return n;
}

// ---- Goal from the board --------------------------------------------------------------------

int32_t TargetCounter::CountMarkers(bool currentFieldOnly) const {
  const FieldBoard* current = LevelManager::THIS ? LevelManager::THIS->Field() : nullptr;
  int32_t sum = 0;
  for (TargetComponent* marker : Markers()) {
    SceneObject* obj = marker->gameObject();
    if (!obj) continue;
    if (currentFieldOnly) {
      // An object without an IField cannot be placed on a field, so it is left out of the
      // current-field tally but still counts in the whole-level one.
      auto* f = obj->GetComponent<IField>();
      if (!f || f->GetField() != current) continue;
    }
    sum += SpriteMatchCount(*obj);
  }
  return sum;
}

// Subtracts the jelly pictures already shown from the squares able to take jelly: 81 squares with
// 20 pictures give 61. With subLevel both numbers cover the current field only, while
// countALlsquares is refreshed for all fields either way.
int32_t TargetCounter::GetSquareSpreadCount(bool subLevel) {
  const LevelManager* lm = LevelManager::THIS;
  if (!lm) return 0;
  int32_t all = 0, shown = 0;
  for (const Ref<FieldBoard>& ref : lm->fieldBoards) {
    FieldBoard* field = ref.get();
    if (!field) continue;
    const bool current = field == lm->Field();
    for (Square* sq : field->GetSquares(false)) {
      if (!sq) continue;
      const bool takes = CanTakeJelly(*sq);
      if (takes) ++all;
      // This skip comes after the total was raised, so other fields still enter countALlsquares.
      if (subLevel && !current) continue;
      std::vector<SpriteRenderer*> renderers = sq->GetSpriteRenderers();
      if (!subLevel) {
        // Sorting by address only brings equal pointers together for unique, so a renderer listed
        // twice by its square counts once.
        std::sort(renderers.begin(), renderers.end());
        renderers.erase(std::unique(renderers.begin(), renderers.end()), renderers.end());
      }
      shown += SpriteMatchCount(renderers);
    }
  }
  countALlsquares = all;
  if (!subLevel) return all - shown;
  int32_t currentSquares = 0;
  if (FieldBoard* field = lm->Field())
    for (Square* sq : field->GetSquares(false))
      if (sq && CanTakeJelly(*sq)) ++currentSquares;
  return currentSquares - shown;
}

// This is more than a query. For Destroy and Clear it overwrites count with the whole-level tally,
// even when the current field's tally is what it returns. Spread leaves count alone and refreshes
// countALlsquares instead.
int32_t TargetCounter::GetCountForSquares(bool subLevel) {
  if (!targetLevel || targetLevel->setCount != SetCount::FromLevel) return count;
  switch (targetLevel->collectAction) {
    case CollectingTypes::ReachBottom:
      return count;
    case CollectingTypes::Spread:
      return GetSquareSpreadCount(subLevel);
    case CollectingTypes::Destroy:
    case CollectingTypes::Clear:
      count = CountMarkers(false);
      return subLevel ? CountMarkers(true) : count;
  }
  return count;
}

// ---- Counting -------------------------------------------------------------------------------

void TargetCounter::changeCount(int32_t delta) {
  // The unclamped sum decides about the check, so a landing that finds count already at 0 gives
  // -1, stores 0 and still asks for a win check. While dragBlocked is set no check is made here.
  const int32_t v = count + delta;
  count = preCount = std::max(v, 0);
  LevelManager* lm = LevelManager::THIS;
  if (v <= 0 && lm && !lm->dragBlocked) lm->CheckWinLose();
}

int32_t TargetCounter::GetCount(bool game) {
  // A star target's count is used as it stands, whatever the value of game.
  if (!IsTargetStars()) {
    if (!game) return std::max(GetCountForSquares(false), 0);
    // The square total dates from the latest board count, so the result is only as fresh as that:
    // 81 squares and a count of 60 give 21.
    if (collectingAction == CollectingTypes::Spread) return countALlsquares - count;
  }
  return count;
}

bool TargetCounter::IsTotalTargetReached() {
  // Goals taken from the level are counted again here, which may also rewrite count; anything
  // below 1, negatives included, is reached.
  return GetCountForSquares(false) < 1;
}

bool TargetCounter::IsTargetReachedSublevel() {
  // With this flag set the answer is yes before the board is looked at.
  if (targetLevel && targetLevel->CanSwithSublevel) return true;
  const LevelManager* lm = LevelManager::THIS;
  const FieldBoard* field = lm ? lm->Field() : nullptr;
  // Here the pieces left on the current field decide and count is not consulted: a single
  // remaining INGREDIENT means not reached.
  if (collectingAction == CollectingTypes::ReachBottom && field && field->IngredientsByEditor) {
    for (const Item* item : field->GetItems(false, nullptr, true))
      if (item->currentType == ItemsTypes::INGREDIENT) return false;
    return true;
  }
  return GetCountForSquares(true) < 1;
}

// ---- Reports --------------------------------------------------------------------------------

void TargetCounter::CheckTarget(const std::vector<Item*>& items) {
  // References are taken up front because handling one item may destroy another in the list; one
  // that is gone by its turn reads as null and is skipped.
  std::vector<Ref<Item>> held(items.begin(), items.end());
  for (const Ref<Item>& item : held)
    if (Item* piece = item.get()) OnCheckTarget(piece->gameObject(), piece->GetSprite());
}

void TargetCounter::CheckTarget(const std::vector<Square*>& squares, bool afterDestroy) {
  std::vector<Ref<Square>> held(squares.begin(), squares.end());
  switch (collectingAction) {
    case CollectingTypes::Spread: {
      // One square showing this target's sprite is enough to spread jelly to the whole batch, and
      // without one nothing changes. The renderers are all read before SetType starts altering
      // squares.
      bool touchesJelly = false;
      for (const Ref<Square>& sq : held)
        if (sq)
          for (const SpriteRenderer* r : sq->GetSpriteRenderers())
            touchesJelly = touchesJelly || Shows(r, extraObjects);
      if (!touchesJelly) return;
      for (const Ref<Square>& sq : held)
        if (sq) sq->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
      return;
    }
    case CollectingTypes::Clear: {
      // The passed squares are not used for this kind. Candidates are the marked objects showing
      // one of the target's sprites, and a report with afterDestroy set does nothing.
      if (afterDestroy) return;
      std::vector<Ref<SceneObject>> objects;
      for (TargetComponent* marker : Markers())
        if (SceneObject* obj = marker->gameObject();
            obj && Shows(obj->GetComponent<SpriteRenderer>(), extraObjects))
          objects.emplace_back(obj);
      // Gathering ends before reporting begins, so a report that changes the world cannot disturb
      // the search, and objects lost meanwhile are skipped.
      for (const Ref<SceneObject>& obj : objects) {
        Square* block = obj ? obj->GetComponent<Square>() : nullptr;
        if (block && block->IsCleared()) OnCheckTarget(obj.get(), block->GetSprite());
      }
      return;
    }
    case CollectingTypes::Destroy:
    case CollectingTypes::ReachBottom:
      // For ReachBottom, OnCheckTarget filters out squares that are not at the bottom.
      for (const Ref<Square>& sq : held)
        if (sq) OnCheckTarget(sq->gameObject(), sq->GetSprite());
      return;
  }
}

void TargetCounter::CheckBottom() {
  const LevelManager* lm = LevelManager::THIS;
  const FieldBoard* field = lm ? lm->Field() : nullptr;
  if (!field) return;
  for (Square* sq : field->GetBottomRow()) {
    Item* piece = sq ? sq->GetItem() : nullptr;
    // A piece still falling has not settled in the row, so it is left for a later call.
    if (!piece || piece->falling) continue;
    const std::shared_ptr<Sprite> sprite = piece->GetSprite();
    if (!sprite) break;
    if (!IsTargetSprite(sprite->name)) continue;
    // The report must precede the destruction, because the flight takes its picture and scale from
    // the live piece.
    OnCheckTarget(piece->gameObject(), sprite);
    piece->DestroyBehaviour();
  }
}

void TargetCounter::OnCheckTarget(SceneObject* obj, const std::shared_ptr<Sprite>&) {
  LevelManager* lm = LevelManager::THIS;
  auto* common = obj ? obj->GetComponent<ISquareItemCommon>() : nullptr;
  // A ReachBottom target ignores objects that are elsewhere on the board, so destroying one there
  // launches no flight.
  if (common && lm && !(collectingAction == CollectingTypes::ReachBottom && !common->IsBottom())) {
    SpriteRenderer* best = nullptr;
    // The matching picture with the highest sortingOrder is the one that flies; between orders 2
    // and 5 it is 5, and on a tie the first found stays.
    for (SpriteRenderer* r : common->GetSpriteRenderers())
      if (Shows(r, extraObjects) && (!best || r->sortingOrder > best->sortingOrder)) best = r;
    // Because count drops only on landing, two objects reported while it is 1 both fly, and the
    // clamp in changeCount then keeps it at 0.
    if (best && count >= 1) {
      Square* square = best->gameObject() ? best->gameObject()->GetComponent<Square>() : nullptr;
      // A square whose hashCode is already linked to a live flight is not sent again, so repeated
      // reports of it count once. Pictures on objects without a Square skip this test.
      const bool flying = square && std::any_of(lm->animateItems.begin(), lm->animateItems.end(),
                                                [square](const Ref<SceneObject>& f) {
                                                  const AnimateItems* a =
                                                      f ? f->GetComponent<AnimateItems>() : nullptr;
                                                  return a && a->linkObjectHash == square->hashCode;
                                                });
      if (!flying) {
        const Vec2 destination = TargetGUI::GetTargetGUIPosition(extraObject);
        SceneObject* flightObj = World::Current().CreateObject("AnimateItems");
        auto* flight = flightObj->AddComponent<AnimateItems>();
        lm->animateItems.emplace_back(flightObj);
        if (square) {
          flight->linkObjectHash = square->hashCode;
          flight->linkObject = square->gameObject();
        }
        flight->target = true;
        // The level (and its counters) may be gone when a flight lands.
        std::weak_ptr<TargetCounter> self = weak_from_this();
        // A counter that no shared_ptr owns has an expired weak reference from the start. Noting
        // that now tells it apart from one destroyed during the flight: the unowned counter is
        // called through the raw pointer and must outlive the flight, while a destroyed one simply
        // misses the landing.
        const bool shared = !self.expired();
        auto land = [self, shared, raw = this] {
          if (!shared)
            raw->changeCount(-1);
          else if (auto counter = self.lock())
            counter->changeCount(-1);
        };
        flight->InitAnimation(best->gameObject(), destination, obj->transform().localScale,
                              std::move(land), best->sprite);
      }
    }
  }
  // Runs on every report, even if no flight started. A Savecount of 3 with 2 stars leaves 1; a
  // score goal of 5000 with a score of 6200 is clamped to 0.
  if (IsTargetStars())
    count = std::max(0, Savecount - (showScores ? LevelManager::Score : lm ? lm->stars : 0));
}

void TargetCounter::BindGUI(TargetGUI* slot) {
  TargetGui = slot;
  // Without showScores, Savecount was never replaced by a threshold, so it is still the star
  // number PulseStar expects.
  if (slot && IsTargetStars() && !showScores) slot->PulseStar(Savecount);
}

}  // namespace cascade
