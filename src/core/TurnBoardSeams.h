#pragma once
// The board questions the turn asks whose owners do not answer them yet. Each is one function
// here, so that switching to the owner's own call touches one line.
#include <functional>
#include <vector>

namespace cascade {

class FieldBoard;
class Item;
class SceneObject;

/// Board and collect-flight queries of the turn (see the file comment).
class TurnBoardSeams {
 public:
  /// The pieces standing on the field's squares, in square order, of every kind; with
  /// `nonDestroying` only those not being destroyed (`FieldBoard::GetItems(false, none, ...)`).
  static std::vector<Item*> GetItems(const FieldBoard& field, bool nonDestroying);
  /// Some long destroy animation in the scene has not finished and may still start
  /// (`FieldBoard::DestroyingItemsExist`).
  static bool DestroyingItemsExist(const FieldBoard& field);
  /// Whether a running collect flight ends at a target slot (the flight's `target` flag). Unset,
  /// no flight does: the flights of today (falling block pictures) end off the board.
  static inline std::function<bool(const SceneObject&)> FliesToTarget;
};

}  // namespace cascade
