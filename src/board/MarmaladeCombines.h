#pragma once
// The 2 x 2 square of one colour that the move finder looks for, asked by the start board too.
#include <vector>

namespace cascade {

class FieldBoard;
class Item;

/// Finds 2 x 2 squares of one colour (the shape that makes a marmalade piece).
class MarmaladeCombines {
 public:
  /// The four pieces of the first 2 x 2 square of one colour, scanning rows top first and
  /// columns left first; empty when there is none. Pieces that take part in no colour match
  /// (multicolour pieces, ingredients, pieces being destroyed or falling) count for none, and a
  /// wall between two of the cells breaks the square.
  static std::vector<Item*> GetMarmaladeCombines(const FieldBoard& field);
};

}  // namespace cascade
