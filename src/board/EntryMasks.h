#pragma once
// The masks that keep pieces on their way in out of sight until they reach the board.
#include <vector>

#include "platform/Math.h"

namespace cascade {

class FieldBoard;
class SceneObject;

/// Covers the playable squares of a built field with sprite masks. Pieces draw only inside a
/// mask, so one that enters above an entry cell shows up as it crosses onto the board. The
/// squares are covered with as few rectangles as the field's shape allows: runs of squares in a
/// row, stacked while the rows below repeat the same run.
class EntryMasks {
 public:
  /// Name of the object under the field that holds the masks.
  static constexpr const char* kHolderName = "EntryMasks";
  /// The sprite every mask shows.
  static constexpr const char* kMaskSprite = "square_mask";

  /// One covered block of squares, columns and rows inclusive.
  struct Block {
    int col0 = 0, row0 = 0, col1 = 0, row1 = 0;
  };

  /// The blocks that cover exactly the squares of `field` that are not holes.
  static std::vector<Block> Blocks(const FieldBoard& field);
  /// Puts the masks under the field, replacing any made before; answers their holder (null
  /// when the field is not in a scene).
  static SceneObject* Create(FieldBoard& field);
};

}  // namespace cascade
