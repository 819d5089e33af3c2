#pragma once
// The kind component of INGREDIENT pieces.
#include "items/ItemKind.h"

namespace cascade {

/// An ingredient: cannot be matched and must reach the bottom of its path.
class ItemIngredient : public ItemKind {
 public:
  /// An ingredient combines with nothing.
  void Check(Item*, Item*) override {}
  /// Landed: the level's bottom targets take every ingredient resting on the bottom row.
  void OnStopFall() override;

 protected:
  void OnActivatedAnimator() override;
};

}  // namespace cascade
