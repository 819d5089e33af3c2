/*
 * Spreads a block layer onto a neighbouring cell when a turn ends, by replacing the ordinary piece
 * there. Enabled blocks listen for the turn's end, and state shared through LevelManager limits
 * them to one new layer per move: the first block to grow records the move, and the rest then hold
 * back. While thrivingBlockMachine is set this growth is off, and blocks are instead kept in lists
 * by key.
 */
#include "board/ThrivingBlock.h"

#include <algorithm>

#include "board/FieldBoard.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "platform/SceneObject.h"

namespace cascade {

void ThrivingBlock::OnEnable() {
  Square::OnEnable();
  if (!subscribed_) {
    token_ = LevelManager::OnTurnEnd.Subscribe([this] { OnTurnEnd(); }, this);
    subscribed_ = true;
  }
}

// Any disabling raises the destroyed flag, which holds back growth while it stays set.
void ThrivingBlock::OnDisable() {
  if (subscribed_) LevelManager::OnTurnEnd.Unsubscribe(token_);
  subscribed_ = false;
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  lm->thrivingBlockDestroyed = true;
  if (!lm->thrivingBlockMachine) return;
  auto group = lm->IfanythrivingBlock.find(Th);
  if (group == lm->IfanythrivingBlock.end()) return;
  auto& list = group->second;
  list.erase(std::remove(list.begin(), list.end(), Ref<Square>(this)), list.end());
}

// The key is kept even when nothing is registered. A block joins only a group that already exists.
void ThrivingBlock::RegisterToChocoSpawner(const std::string& key) {
  Th = key;
  LevelManager* lm = LevelManager::THIS;
  if (!lm || !lm->thrivingBlockMachine) return;
  auto group = lm->IfanythrivingBlock.find(key);
  if (group != lm->IfanythrivingBlock.end()) group->second.emplace_back(this);
}

void ThrivingBlock::OnTurnEnd() {
  LevelManager* lm = LevelManager::THIS;
  // A turn that ends before the first move (a boost, the first settling) answers no move.
  if (!lm || lm->thrivingBlockMachine || lm->moveID < 1 || lm->moveID == lastMoveID) return;
  // Marked before the remaining checks, so a block that is refused does not try again for the same
  // move.
  lastMoveID = lm->moveID;
  if (lm->thrivingBlockDestroyed || lm->blockCreatedMove == lm->moveID) return;
  if (!field || field.get() != lm->Field()) return;
  Square* own = mainSquare.get();
  // Only a successful growth claims the move; a block without an open neighbour leaves the chance
  // to the next one.
  if (own && GrowFrom(own)) lm->blockCreatedMove = lm->moveID;
}

// An empty cell is not open: growth needs a settled ordinary piece to replace.
bool ThrivingBlock::OpenForGrowth(const Square* square) {
  if (!square || !square->CanGoInto() || square->type != SquareTypes::EmptySquare) return false;
  const Item* piece = square->GetItem();
  return piece && piece->currentType == ItemsTypes::NONE && piece->NextType() == ItemsTypes::NONE &&
         !piece->destroying && !piece->falling;
}

ThrivingBlock* ThrivingBlock::GrowFrom(Square* origin) {
  if (!origin) return nullptr;
  for (Square* n : origin->GetAllNeghborsCross()) {
    if (!OpenForGrowth(n)) continue;
    Ref<Item> piece = n->item;
    // Taken off before the layer goes on: the square must not start a refill for it.
    n->RemoveItemWithoutRefill();
    if (Item* p = piece.get()) {
      p->SetSquare(nullptr);
      p->HideSprites(true);
      p->DestroyBehaviour();
    }
    n->CreateObstacle(SquareTypes::ThrivingBlock, 1);
    // Searched from the end of the list, where the newest layers are expected.
    for (auto it = n->subSquares.rbegin(); it != n->subSquares.rend(); ++it)
      if (auto* grown = dynamic_cast<ThrivingBlock*>(it->get())) return grown;
    return nullptr;
  }
  return nullptr;
}

}  // namespace cascade
