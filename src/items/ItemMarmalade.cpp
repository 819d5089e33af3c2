/*
 * Splits a piece into flights and takes it off the board once they are done. Destroy launches them
 * through CreateMarmalade, which opens the long destruction and starts WaitForReachTarget; that
 * routine polls AnyFlying, then closes the long destruction and removes the piece. The
 * destroyStarted flag limits this to one launch per use, and InitItem clears it for the next use.
 */
#include "items/ItemMarmalade.h"

#include <utility>

#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/ItemMulticolor.h"
#include "items/MarmaladeFly.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"

namespace cascade {

namespace {

void AskForTurn() {
  if (LevelManager::THIS) LevelManager::THIS->FindMatches();
}

bool OnJelly(const Item* item) {
  return item && item->square && item->square->type == SquareTypes::JellyBlock;
}

}  // namespace

void ItemMarmalade::Awake() {
  LongDestroyingKind::Awake();
  marmalades.clear();
  for (MarmaladeFly* fly : gameObject()->GetComponentsInChildren<MarmaladeFly>(true))
    marmalades.emplace_back(fly);
}

void ItemMarmalade::InitItem() {
  bool airborne = false;
  for (const Ref<MarmaladeFly>& fly : marmalades) airborne = airborne || (fly && fly->Flying());
  // A late start of the same use (the visual's delayed wake-up) must not call flights back.
  if (airborne) return;
  destroyStarted = false;
  noMarmaladeLaunch = false;
  // Flights must be active again before the next launch, because CreateMarmalade skips those that
  // are inactive in the hierarchy.
  for (const Ref<MarmaladeFly>& fly : marmalades)
    if (MarmaladeFly* f = fly.get()) f->gameObject()->SetActive(true);
  LongDestroyingKind::InitItem();
  // The common start shows every renderer of the piece; the flights rest hidden on it.
  for (const Ref<MarmaladeFly>& fly : marmalades)
    if (MarmaladeFly* f = fly.get()) f->Rest();
}

bool ItemMarmalade::AnyFlying() const {
  for (const Ref<MarmaladeFly>& fly : marmalades)
    if (const MarmaladeFly* f = fly.get(); f && f->gameObject()->activeInHierarchy()) return true;
  return false;
}

void ItemMarmalade::Destroy(Item* item1, Item* item2) {
  Item* piece = item1 ? item1 : this;
  // A wire block takes the hit in the piece's place, so nothing is launched and the piece is not
  // marked as destroying here.
  if (Square* sq = piece->square.get(); sq && sq->type == SquareTypes::WireBlock) {
    sq->DestroyBlock(false);
    return;
  }
  // Launched once: a later destruction of the same piece (the turn's rescue) adds nothing.
  if (destroyStarted) return;
  piece->destroying = true;
  piece->destroyRoutineStarted = true;
  const ItemsTypes k = item2 ? item2->currentType : ItemsTypes::NONE;
  bool removed = false;
  if (!noMarmaladeLaunch) {
    destroyStarted = true;
    CreateMarmalade(k);
  }
  if (item2 && k != ItemsTypes::NONE) {
    if (k == ItemsTypes::MARMALADE && item2 != this) {
      // The null partner makes the second piece see NONE, so it launches its own flights without
      // calling back into this one.
      static_cast<ItemMarmalade*>(item2)->Destroy(item2, nullptr);
    } else if (item2->Combinable) {
      item2->DestroyItem(false, true, nullptr, false);
    } else if (k == ItemsTypes::MULTICOLOR) {
      item2->DestroyBehaviour();
    }
  }
  // With no flights there is no waiting routine to remove the piece, so it leaves here and the hit
  // on its square below is skipped.
  if (noMarmaladeLaunch) {
    piece->DestroyBehaviour();
    removed = true;
  }
  if (Square* sq = piece->square.get(); sq && !removed) sq->DestroyBlock(false);
}

void ItemMarmalade::Check(Item* item1, Item* item2) {
  if (item2 && item2->currentType != ItemsTypes::NONE) {
    // A multicolour partner leads the combination, so it gets the call with the two pieces
    // exchanged.
    if (item2->currentType == ItemsTypes::MULTICOLOR)
      item2->Check(item2, item1);
    else
      Destroy(item1, item2);
  }
  AskForTurn();
}

void ItemMarmalade::CreateMarmalade(ItemsTypes k) {
  const bool jelly =
      OnJelly(this) || (LevelManager::THIS && OnJelly(LevelManager::THIS->lastSwitchedItem.get()));
  // The piece splits into its flights: its own picture goes, the flights show.
  if (itemAnimTransform && itemAnimTransform != &transform())
    for (Renderer* r : itemAnimTransform->gameObject()->GetComponentsInChildren<Renderer>(true))
      r->SetEnabled(false);
  for (const Ref<MarmaladeFly>& fly : marmalades) {
    MarmaladeFly* f = fly.get();
    if (!f || !f->gameObject()->activeInHierarchy()) continue;
    f->targets = itemForEditor ? itemForEditor->TargetMarmaladePositions : std::vector<Vec2Int>{};
    // NONE passes this test too, so a plain hit overwrites a kind left by an earlier use. A
    // VERTICAL_STRIPED partner is handed on as is, while a MULTICOLOR one leaves the field
    // untouched.
    if (k != ItemsTypes::MULTICOLOR && k != ItemsTypes::MARMALADE && k != ItemsTypes::INGREDIENT)
      f->nextItemType = k;
    f->setJelly = jelly;
    f->SetDirection(Random::Range(0, 2) == 0 ? Vec3{-1, 0, 0} : Vec3{1, 0, 0});
    f->StartFly();
  }
  BeginLongDestroy();
  StartCoroutine(WaitForReachTarget());
}

Routine ItemMarmalade::WaitForReachTarget() {
  auto flying = [this] { return AnyFlying(); };
  co_await WaitWhile(flying);
  EndLongDestroy();
  DestroyBehaviour();
}

}  // namespace cascade
