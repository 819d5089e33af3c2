#pragma once
// The common base of piece behaviour components.
#include <cstdint>

#include "platform/Component.h"

namespace cascade {

/// Base of the piece and of the pattern component. Owns the last step of every destruction.
class ItemBehaviour : public Component {
 public:
  /// Pieces that turned into their pending bonus while the pre-win phase removed them; from the
  /// fifth on, pending bonuses are dropped. Starts again from 0 when a level is loaded.
  static inline int32_t finishBonusCounter = 0;
  /// How many pending bonuses the pre-win phase lets through (the cap is reached at five).
  static constexpr int32_t kPreWinBonusLimit = 5;

  bool quit = false;  ///< the application is quitting

  /// Last step of every destruction: starts the removal routine of the piece on this object,
  /// when the object is active and carries a piece.
  void DestroyBehaviour();
};

}  // namespace cascade
