#pragma once
// The contract through which each piece kind plugs its own behaviour into the common piece.

namespace cascade {

class Item;
class SceneObject;

/// One implementation per piece kind, on the kind component of the piece's template.
class IItemInterface {
 public:
  virtual ~IItemInterface() = default;
  /// Kind-specific destruction of `item1`; `item2` is the other piece of a swap, else null.
  /// Every kind ends, directly or after its effect, in `item1->DestroyBehaviour()`.
  virtual void Destroy(Item* item1, Item* item2) = 0;
  virtual SceneObject* GetSceneObject() = 0;
  virtual bool IsCombinable() = 0;
  /// Whether the piece may be destroyed at all, by matches or explosions.
  virtual bool IsExplodable() = 0;
  virtual void SetExplodable(bool value) = 0;
  virtual bool IsStaticOnStart() = 0;
  /// Gives the piece's renderers consecutive drawing orders from `order`.
  virtual void SetOrder(int order) = 0;
  /// The piece in the component's parent chain: the piece itself.
  virtual Item* GetParentItem() = 0;
};

}  // namespace cascade
