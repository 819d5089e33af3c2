#pragma once
// The kind component of VERTICAL_STRIPED and HORIZONTAL_STRIPED pieces.
#include <vector>

#include "items/ItemKind.h"

namespace cascade {

class Square;

/// A striped piece: clears its column (kind 4) or its row (kind 5).
class ItemStriped : public ItemKind {
 public:
  static constexpr const char* kLineClip = "strippedExplosion";
  static constexpr const char* kCrossClip = "explosion2";
  /// The piece stays on its square this long after its line is cleared.
  static constexpr float kLeaveSeconds = 0.2f;
  /// The wide cross with a package goes off this long after the swap.
  static constexpr float kStripePackageDelay = 0.1f;

  /// The piece whose line is cleared.
  Ref<Item> itemMain;

  void Destroy(Item* item1, Item* item2) override;
  void Check(Item* item1, Item* item2) override;
  bool DestructionRunning() const override;

  /// The pieces of `square`'s line in `itemMain`'s orientation, walked out from the square.
  std::vector<Item*> GetList(Square* square) const;
  /// Kind 5: the square's whole row; any other kind: its whole column.
  static std::vector<Square*> GetSquaresInRow(Square* square, ItemsTypes kind);
  /// Two striped pieces: the row and the column through this piece.
  void CheckStripes(Item* item1, Item* item2);
  /// A striped piece and a package: three rows and three columns through the package.
  Routine CheckStripePackage(Ref<Item> item1, Ref<Item> item2);

 protected:
  void OnTakenFromPool() override;

 private:
  Routine DestroyCor();
  Coroutine running_;
};

}  // namespace cascade
