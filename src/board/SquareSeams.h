#pragma once
// Calls a square makes into the refill and the targets whose other side is not in place yet.
// Each is a hook: empty, the square behaves as if the other side had nothing to do. The owners
// of those calls set them when their side exists; tests set them to watch what squares report.
#include <functional>

namespace cascade {

class Item;
class SceneObject;
class Square;
class TargetCounter;

/// Hooks from squares into the refill and the targets (see the file comment).
struct SquareSeams {
  // ---- Refill ----
  /// The square's piece was written as nothing: starts the refill on an entry cell.
  static inline std::function<void(Square&)> ItemCleared;

  // ---- Pieces (not read: squares now call the pieces directly) ----
  // Kept only so that code which still sets them builds; setting them changes nothing.
  static inline std::function<bool(const Item&)> IsSpiral;
  static inline std::function<void(Item&)> DestroySpiral;
  static inline std::function<void(Square&)> GenSpiral;
  static inline std::function<void(Square&)> PlaceItemOnSquare;

  // ---- Targets ----
  /// Attaches a target marker to a created block layer that a counter counts.
  static inline std::function<void(SceneObject& layer, TargetCounter& counter)> AttachTargetMarker;
  /// The level's target logic sees a destroyed layer: `targetObject.CheckSquare({layer})`.
  static inline std::function<void(Square& layer)> CheckSquare;
  /// A cleared big block reports its square to a `Clear` counter: `CheckTarget({square}, false)`.
  static inline std::function<void(TargetCounter& counter, Square& square)> CheckTarget;

  /// Empties every hook.
  static void Reset() {
    ItemCleared = nullptr;
    IsSpiral = nullptr;
    DestroySpiral = nullptr;
    GenSpiral = nullptr;
    PlaceItemOnSquare = nullptr;
    AttachTargetMarker = nullptr;
    CheckSquare = nullptr;
    CheckTarget = nullptr;
  }
};

}  // namespace cascade
