/*
 * Answers two board questions by direct scans: pieces through the field's squares, long destroy
 * animations through the whole current world.
 */
#include "core/TurnBoardSeams.h"

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "items/ILongDestroyable.h"
#include "items/Item.h"
#include "platform/World.h"

namespace cascade {

std::vector<Item*> TurnBoardSeams::GetItems(const FieldBoard& field, bool nonDestroying) {
  std::vector<Item*> out;
  out.reserve(field.squaresArray.size());
  for (const Ref<Square>& sq : field.squaresArray) {
    Item* item = sq ? sq->GetItem() : nullptr;
    if (item && !(nonDestroying && item->destroying)) out.push_back(item);
  }
  return out;
}

// The field is not consulted, so an unfinished animation on an object outside it also counts.
bool TurnBoardSeams::DestroyingItemsExist(const FieldBoard& /*field*/) {
  if (!World::HasCurrent()) return false;
  for (ILongDestroyable* d : World::Current().FindObjectsOfType<ILongDestroyable>())
    if (!d->IsAnimationFinished() && d->CanBeStarted()) return true;
  return false;
}

}  // namespace cascade
