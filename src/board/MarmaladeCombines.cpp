/*
 * Slides a 2 x 2 window over the field and answers the first one whose four pieces can all match
 * and share a colour, reading the cells through their neighbour links.
 */
#include "board/MarmaladeCombines.h"

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "items/Item.h"

namespace cascade {

namespace {
Item* Matchable(const Square* s) {
  Item* piece = s ? s->GetItem() : nullptr;
  if (!piece || !piece->Combinable || piece->destroying || piece->falling) return nullptr;
  if (piece->currentType == ItemsTypes::MULTICOLOR || piece->currentType == ItemsTypes::INGREDIENT)
    return nullptr;
  return piece;
}
}  // namespace

std::vector<Item*> MarmaladeCombines::GetMarmaladeCombines(const FieldBoard& field) {
  for (int row = 0; row + 1 < field.maxRows(); ++row)
    for (int col = 0; col + 1 < field.maxCols(); ++col) {
      Square* a = field.GetSquare(col, row);
      if (!a) continue;
      // Walls are respected: each cell is reached from a neighbour of the square.
      Square* b = a->GetNeighborRight();
      Square* c = a->GetNeighborBottom();
      Square* d = b ? b->GetNeighborBottom() : nullptr;
      // The far corner is reached by right-then-down and again by down-then-right; demanding the
      // same square from both paths tests all four inner edges, so one wall, say between c and d,
      // rejects the window.
      if (!d || !c || c->GetNeighborRight() != d) continue;
      Item* pa = Matchable(a);
      Item* pb = Matchable(b);
      Item* pc = Matchable(c);
      Item* pd = Matchable(d);
      if (!pa || !pb || !pc || !pd) continue;
      const int32_t k = pa->color();
      if (pb->color() == k && pc->color() == k && pd->color() == k) return {pa, pb, pc, pd};
    }
  return {};
}

}  // namespace cascade
