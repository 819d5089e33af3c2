#pragma once
// The kind component of NONE pieces.
#include "items/ItemKind.h"

namespace cascade {

/// The simple coloured piece.
class ItemSimple : public ItemKind {
 public:
  /// The square takes a hit, then the piece leaves the board.
  void Destroy(Item* item1, Item* item2) override;
  /// A bonus partner handles the pair.
  void Check(Item* item1, Item* item2) override;
  /// False while the game is being played.
  bool IsStaticOnStart() override;
};

}  // namespace cascade
