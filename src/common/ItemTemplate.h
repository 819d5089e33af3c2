#pragma once
// One cell of a shape grid of the bonus patterns.
#include "platform/Math.h"

namespace cascade {

class Item;

/// One cell of a shape grid: its place in the grid, whether it belongs to the shape and, in a
/// grid built from a matched group, the piece standing on it (valid within the step that built
/// the grid).
struct ItemTemplate {
  Vec2 position;  ///< (column, row) inside the grid; rows grow downwards
  bool item = false;
  Item* itemRef = nullptr;

  ItemTemplate() = default;
  ItemTemplate(Vec2 pos, bool isItem) : position(pos), item(isItem) {}

  ItemTemplate DeepCopy() const { return *this; }
};

}  // namespace cascade
