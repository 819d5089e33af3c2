#pragma once
// The kind component of SPIRAL pieces.
#include "items/ItemKind.h"

namespace cascade {

/// The spiral piece, usually destroyed through its square.
class ItemSpiral : public ItemKind {
 public:
  /// False while the game is being played.
  bool IsStaticOnStart() override;
};

}  // namespace cascade
