/*
 * Destroys a piece by hitting its square first and then removing it, and passes a swapped pair,
 * arguments reversed, to a partner of another kind.
 */
#include "items/ItemSimple.h"

#include "board/Square.h"
#include "core/LevelManager.h"

namespace cascade {

void ItemSimple::Destroy(Item* item1, Item*) {
  Item* piece = item1 ? item1 : this;
  if (Square* sq = piece->square.get()) sq->DestroyBlock(false);
  piece->DestroyBehaviour();
}

void ItemSimple::Check(Item* item1, Item* item2) {
  if (item2 && item2->currentType != ItemsTypes::NONE) item2->Check(item2, item1);
}

bool ItemSimple::IsStaticOnStart() {
  return LevelManager::GetGameStatus() == GameState::Playing ? false : StaticOnStart;
}

}  // namespace cascade
