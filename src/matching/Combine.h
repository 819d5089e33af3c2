#pragma once
// One group of matched pieces.
#include <cstdint>
#include <vector>

#include "common/ItemsTypes.h"
#include "platform/Math.h"

namespace cascade {

class Item;

/// One group of matched pieces: a straight line found by a scan, or lines merged where they
/// cross. The counters measure its extent across (`hCount`) and down (`vCount`).
///
/// Pieces are plain pointers, valid within the step that produced the group; take `Ref`s to
/// hold them across a wait.
class Combine {
 public:
  Item* addingItem = nullptr;  ///< the piece added last; written only through AddingItem
  /// Members in the order they were added; after a merge the crossing piece is listed twice.
  std::vector<Item*> items;
  int32_t vCount = 0;
  int32_t hCount = 0;
  Vec2 latestItemPositionH{-1, -1};        ///< (column, row) of the last piece counted across
  Vec2 latestItemPositionV{-1, -1};        ///< (column, row) of the last piece counted down
  int32_t color = 0;                       ///< colour of the piece added last
  ItemsTypes nextType = ItemsTypes::NONE;  ///< bonus kind this group creates

  /// Adds one piece and updates the counters: a step to another column counts across, a step
  /// to another row in the same column counts down; a count restarts when the line it
  /// continues lies in another row (or column).
  void AddingItem(Item* item);
  /// Recomputes the counters from the pieces: distinct columns and rows; when those are equal,
  /// the most pieces in one row and in one column instead.
  void CorrectCombine();
  /// Adds every piece of `list` through AddingItem, then CorrectCombine. A missing list leaves
  /// the group unchanged.
  Combine& ConvertToCombine(const std::vector<Item*>* list);
  Combine& ConvertToCombine(const std::vector<Item*>& list) { return ConvertToCombine(&list); }

  /// Back to a new group, keeping the storage of `items`.
  void Reset();

  /// (column, row) of the piece's square; (-1, -1) for a piece without one.
  static Vec2Int PositionOf(const Item* item);
};

}  // namespace cascade
