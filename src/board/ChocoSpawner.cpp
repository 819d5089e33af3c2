/*
 * Lets a chocolate spawner grow its chain by at most one thriving block per move. Enabling the
 * layer takes a key from the session and subscribes to the turn end; disabling hands both back.
 * Each subscribed spawner hears the turn end, but one whose key differs from the session's draw
 * stops there. The drawn one picks a starting square from its chain, grows from it and registers
 * the new block under its key, which is how TargetSquare finds that block on later moves.
 */
#include "board/ChocoSpawner.h"

#include "board/FieldBoard.h"
#include "board/ThrivingBlock.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"

namespace cascade {

void ChocoSpawner::OnEnable() {
  Square::OnEnable();
  if (auto* r = GetComponent<SpriteRenderer>()) r->sortingOrder = kSpawnerOrder;
  NeghborSquare = this;
  // Without this guard a second enable would take another key and a second subscription, and the
  // first token would be lost.
  if (subscribed_) return;
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  SpawnerKey = lm->SubScribeChocoSpread();
  token_ = LevelManager::OnTurnEnd.Subscribe([this] { OnTurnEnd(); }, this);
  subscribed_ = true;
  lm->thrivingBlockMachine = true;
}

void ChocoSpawner::OnDisable() {
  if (!subscribed_) return;
  LevelManager::OnTurnEnd.Unsubscribe(token_);
  subscribed_ = false;
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  lm->UnSubScribeChocoSpread(SpawnerKey);
  // OnTurnEnd grows nothing while this flag is set, so losing a spawner counts like losing a
  // block.
  lm->thrivingBlockDestroyed = true;
  // The remaining spawners keep the blocks in machine mode; with free spreading on as well a
  // move could grow twice.
  lm->thrivingBlockMachine = !lm->IfanythrivingBlock.empty();
}

void ChocoSpawner::OnTurnEnd() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm || lm->moveID < 1 || lm->moveID == lastMoveID) return;
  // The first spawner to see a move draws which one grows in it.
  lm->DrawChocoSpawner();
  if (SpawnerKey != std::to_string(lm->Res)) return;
  // Recorded before the checks below, so a move that ends without growth is not tried again by
  // this spawner.
  lastMoveID = lm->moveID;
  if (lm->thrivingBlockDestroyed || !field || field.get() != lm->Field()) return;

  Square* origin = mainSquare.get();
  const auto group = lm->IfanythrivingBlock.find(SpawnerKey);
  const bool chain = group != lm->IfanythrivingBlock.end() && !group->second.empty();
  if (NeghborSquare && chain) {
    if (Square* t = TargetSquare()) {
      NeghborSquare = t;
      origin = t;
    } else {
      Log::Trace("board", "Got Null");
      origin = NeghborSquare.get();
    }
  }
  // The start may be a layer, as NeghborSquare is this spawner after OnEnable; growth begins from
  // the square that carries it.
  if (origin && origin->mainSquare) origin = origin->mainSquare.get();
  ThrivingBlock* grown = ThrivingBlock::GrowFrom(origin);
  if (!grown) return;
  grown->RegisterToChocoSpawner(SpawnerKey);
  NeghborSquare = grown->mainSquare;
}

Square* ChocoSpawner::TargetSquare() const {
  const LevelManager* lm = LevelManager::THIS;
  if (!lm) return nullptr;
  const auto group = lm->IfanythrivingBlock.find(SpawnerKey);
  if (group == lm->IfanythrivingBlock.end()) return nullptr;
  Square* found = nullptr;
  for (const Ref<Square>& block : group->second) {
    Square* at = block ? block->mainSquare.get() : nullptr;
    if (!at) continue;
    for (const Square* n : at->GetAllNeghborsCross()) {
      const Item* piece = n ? n->GetItem() : nullptr;
      // The search goes on after a hit, so a later block of the group replaces an earlier one.
      if (piece && piece->currentType == ItemsTypes::NONE) found = at;
    }
  }
  return found;
}

}  // namespace cascade
