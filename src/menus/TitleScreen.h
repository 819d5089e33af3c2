#pragma once
// The title screen's play button.
#include "platform/Component.h"

namespace cascade {

/// Answers "Play" by loading the map scene; Escape, the back key, leaves the game.
class TitleScreen : public Component {
 public:
  void Awake() override;
  void Update() override;
  void Play();
};

}  // namespace cascade
