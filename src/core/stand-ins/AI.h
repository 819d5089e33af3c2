#pragma once
// Stand-in for the move finder: its search finds nothing and ends at once; the move finder's
// own work replaces it.
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class Item;

/// The move finder's entry points as the session calls them.
class AI {
 public:
  static inline bool allowShowTip = false;
  static inline int searchesStarted = 0;  ///< searches started since launch
  /// The hint: the piece to move and the on-screen direction it moves in (y upwards).
  static inline Ref<Item> tipItem;
  static inline Vec3 vDirection{};
  static Item* TipItem() { return tipItem.get(); }
  static Routine CheckPossibleCombines() {
    ++searchesStarted;
    co_return;
  }
};

}  // namespace cascade
