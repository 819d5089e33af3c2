#pragma once
// A number on the game screen: its object's name says which ("Score", "Limit", "Level", ...).
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace cascade {

class UIText;

/// Shows the value its object is named after, refreshed every half second. The one named
/// "Limit" also runs the clock of a timed level.
class ScreenCounter : public Component {
 public:
  static constexpr float kRefreshSeconds = 0.5f;
  /// Moves or seconds below this many put the limit counter on alert.
  static constexpr int kAlertBelow = 6;
  static constexpr float kTimeOutSoundEvery = 5;

  void OnEnable() override;

  /// The text for the counter named `name` now (empty for a name it does not know).
  static std::string TextFor(const std::string& name);
  bool Alert() const { return alert_; }

 private:
  void Refresh();
  Routine RefreshLoop();
  Routine Countdown();

  bool alert_ = false;
  double lastTimeOutSound_ = -1e9;
};

}  // namespace cascade
