#pragma once
// Stand-in for the move finder: its search finds nothing and ends at once; the move finder's
// own work replaces it.
#include "platform/Routine.h"

namespace cascade {

/// The move finder's entry points as the session calls them.
class AI {
 public:
  static inline bool allowShowTip = false;
  static inline int searchesStarted = 0;  ///< searches started since launch
  static Routine CheckPossibleCombines() {
    ++searchesStarted;
    co_return;
  }
};

}  // namespace cascade
