#pragma once
// The title screen's play button.
#include "platform/Component.h"

namespace cascade {

/// Answers "Play" by loading the map scene.
class TitleScreen : public Component {
 public:
  void Awake() override;
  void Play();
};

}  // namespace cascade
