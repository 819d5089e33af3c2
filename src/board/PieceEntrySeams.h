#pragma once
// The fall of a piece to a square it has claimed, asked for by piece creation and by the hand-on
// along the flow. Falling belongs to the pieces; until they offer it, a stand-in puts the piece
// on its square at once and lets it move on from there.
#include <functional>

namespace cascade {

class Item;
class Square;

/// The fall hook of piece entry (see the file comment).
struct PieceEntrySeams {
  /// Starts the fall of `item` along the flow to `target` (`StartFallingTo(GenerateWaypoints)`).
  /// Unset, the stand-in of `StandInFall` runs.
  static inline std::function<void(Item& item, Square& target)> StartFall;

  /// Places `item` on `target` at once and asks the square to hand it on.
  static void StandInFall(Item& item, Square& target);
  /// `StartFall` when set, else the stand-in.
  static void Fall(Item& item, Square& target) {
    if (StartFall)
      StartFall(item, target);
    else
      StandInFall(item, target);
  }
};

}  // namespace cascade
