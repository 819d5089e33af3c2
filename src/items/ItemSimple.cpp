#include "items/ItemSimple.h"

#include "core/LevelManager.h"
#include "items/ItemSeams.h"

namespace cascade {

void ItemSimple::Destroy(Item* item1, Item*) {
  Item* piece = item1 ? item1 : this;
  ItemSeams::DestroyBlock(piece->square.get(), false);
  piece->DestroyBehaviour();
}

void ItemSimple::Check(Item* item1, Item* item2) {
  if (item2 && item2->currentType != ItemsTypes::NONE) item2->Check(item2, item1);
}

bool ItemSimple::IsStaticOnStart() {
  return LevelManager::GetGameStatus() == GameState::Playing ? false : StaticOnStart;
}

}  // namespace cascade
