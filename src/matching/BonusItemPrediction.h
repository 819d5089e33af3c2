#pragma once
// Finding a swap that makes a given bonus piece, for the tutorial.
#include <vector>

#include "common/ItemsTypes.h"

namespace cascade {

class Item;

/// Looks for a swap on the current field that would create a bonus piece of one kind.
class BonusItemPrediction {
 public:
  /// The pieces of the first group such a swap makes, followed by the two swapped pieces;
  /// empty when no swap with the right-hand neighbour, nor then with the one below, makes it.
  /// On success the move finder's hint points at the swap.
  static std::vector<Item*> IsItemPredicted(ItemsTypes itemType);
};

}  // namespace cascade
