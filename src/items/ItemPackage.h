#pragma once
// The kind component of PACKAGE pieces.
#include "items/ItemKind.h"

namespace cascade {

/// The package piece: explodes the 3 x 3 block around it.
class ItemPackage : public ItemKind {
 public:
  void Destroy(Item* item1, Item* item2) override;
  void Check(Item* item1, Item* item2) override;
  bool DestructionRunning() const override;

 protected:
  void OnActivatedAnimator() override;
};

}  // namespace cascade
