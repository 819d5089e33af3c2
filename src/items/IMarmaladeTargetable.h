#pragma once
// Things a flying marmalade piece may aim at: pieces and squares.

namespace cascade {

class Item;
class SceneObject;

/// A possible target of a flying marmalade piece. The marker is the scene object of the flight
/// that chose this target; none while nothing aims here.
class IMarmaladeTargetable {
 public:
  virtual ~IMarmaladeTargetable() = default;
  virtual SceneObject* GetMarmaladeTarget() const = 0;
  virtual void SetMarmaladeTarget(SceneObject* marker) = 0;
  /// The scene object of the target.
  virtual SceneObject* GetGameObject() const = 0;
  /// The piece: the piece itself, or a square's piece.
  virtual Item* GetItem() const = 0;
};

}  // namespace cascade
