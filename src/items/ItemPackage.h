#pragma once
// The kind component of PACKAGE pieces.
#include "items/ItemKind.h"

namespace cascade {

/// The package piece: explodes the 3 x 3 block around it.
class ItemPackage : public ItemKind {
 protected:
  void OnActivatedAnimator() override;
};

}  // namespace cascade
