#pragma once
// The mascot beside the board: greets a level and cheers a combo.
#include "platform/Component.h"

namespace cascade {

/// Shown with the game screen and hidden on the map. Triggers "Game" on its animator when
/// shown and "Cool" on every combo of the turn.
class BoardMascot : public Component {
 public:
  static constexpr const char* kGameTrigger = "Game";
  static constexpr const char* kCoolTrigger = "Cool";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace cascade
