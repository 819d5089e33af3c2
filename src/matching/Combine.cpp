/*
 * Builds up one group of pieces and measures how far it reaches across and down. AddingItem keeps
 * running counters that depend on the order in which pieces arrive, while CorrectCombine recounts
 * from the squares alone. ConvertToCombine feeds a list through the first and finishes with the
 * second.
 */
#include "matching/Combine.h"

#include <algorithm>

#include "board/Square.h"
#include "items/Item.h"

namespace cascade {

Vec2Int Combine::PositionOf(const Item* item) {
  const Square* sq = item ? item->square.get() : nullptr;
  return sq ? Vec2Int{sq->col, sq->row} : Vec2Int{-1, -1};
}

void Combine::AddingItem(Item* item) {
  if (!item) return;
  addingItem = item;
  color = item->color();
  const Vec2Int p = PositionOf(item);
  const auto c = static_cast<float>(p.x), r = static_cast<float>(p.y);
  const Vec2Int last = items.empty() ? Vec2Int{-1, -1} : PositionOf(items.back());
  if (items.empty() || last.x != p.x) {
    hCount = latestItemPositionH.y > -1 && latestItemPositionH.y != r ? 1 : hCount + 1;
    latestItemPositionH = {c, r};
  } else if (last.y != p.y) {
    vCount = latestItemPositionV.x > -1 && latestItemPositionV.x != c ? 1 : vCount + 1;
    latestItemPositionV = {c, r};
  }
  // Counts the first piece as one down as well: a column of three goes vCount 1, 2, 3, where
  // without this it would stop at 2.
  if (hCount >= 1 && vCount == 0) vCount = 1;
  items.push_back(item);
}

void Combine::CorrectCombine() {
  // Groups hold a handful of pieces: counting by pairs beats any table.
  int32_t cols = 0, rows = 0, mostInRow = 0, mostInCol = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Vec2Int p = PositionOf(items[i]);
    bool newCol = true, newRow = true;
    int32_t inRow = 0, inCol = 0;
    for (size_t j = 0; j < items.size(); ++j) {
      const Vec2Int q = PositionOf(items[j]);
      if (q.y == p.y) ++inRow;
      if (q.x == p.x) ++inCol;
      if (j < i && q.x == p.x) newCol = false;
      if (j < i && q.y == p.y) newRow = false;
    }
    cols += newCol;
    rows += newRow;
    mostInRow = std::max(mostInRow, inRow);
    mostInCol = std::max(mostInCol, inCol);
  }
  hCount = cols;
  vCount = rows;
  // Three pieces on a diagonal give 3 columns and 3 rows, though no row or column holds more than
  // one, so the counts become 1 and 1.
  if (hCount == vCount && hCount >= 1) {
    hCount = mostInRow;
    vCount = mostInCol;
  }
}

Combine& Combine::ConvertToCombine(const std::vector<Item*>* list) {
  if (!list) return *this;
  // The list is added to the pieces already in the group; null entries are skipped.
  for (Item* item : *list) AddingItem(item);
  CorrectCombine();
  return *this;
}

void Combine::Reset() {
  addingItem = nullptr;
  items.clear();
  vCount = hCount = 0;
  // A column left in latestItemPositionV would restart the down count at the second piece of a
  // later line in another column.
  latestItemPositionH = latestItemPositionV = {-1, -1};
  color = 0;
  nextType = ItemsTypes::NONE;
}

}  // namespace cascade
