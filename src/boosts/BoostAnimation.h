#pragma once
// The effect of a tap boost on its square: the burst at the moment of impact, then the pieces
// destroyed when the effect ends. The effect's clip calls both by name.
#include "common/BoostType.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class Square;

class BoostAnimation : public Component {
 public:
  Ref<Square> square;  ///< the square tapped

  void Awake() override;
  void ShowEffect();
  void OnFinished(BoostType boostType);
};

}  // namespace cascade
