#pragma once
// What every kind component shares: the template switches and the common interface answers.
#include "items/IItemInterface.h"
#include "items/Item.h"

namespace cascade {

/// Base of the kind components: a piece that is also its kind's `IItemInterface`. Kinds
/// override `Destroy` and `Check` with their own behaviour.
class ItemKind : public Item, public IItemInterface {
 public:
  bool ActivateByExplosion = true;  ///< may be destroyed at all (template)
  bool StaticOnStart = false;       ///< template

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void OnTakenFromPool() override;

  /// Without a behaviour of its own the piece simply leaves the board.
  void Destroy(Item* item1, Item* item2) override;
  SceneObject* GetSceneObject() override { return gameObject(); }
  bool IsCombinable() override { return Combinable; }
  bool IsExplodable() override { return ActivateByExplosion; }
  void SetExplodable(bool value) override { ActivateByExplosion = value; }
  bool IsStaticOnStart() override { return StaticOnStart; }
  void SetOrder(int order) override;
  Item* GetParentItem() override;
  /// The field the piece plays on: its own, its square's, else the session's.
  FieldBoard* PlayField() const;

 private:
  bool templateActivateByExplosion_ = true;
};

}  // namespace cascade
