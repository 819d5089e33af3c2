#pragma once
// The life timer: brings lost lives back one by one, measured against the server clock, and
// shows the time to the next life.
#include <string>

#include "platform/Component.h"

namespace cascade {

class UIText;

class LIFESAddCounter : public Component {
 public:
  UIText* text = nullptr;
  static inline float TimeLeft = 0;
  float TotalTimeForRestLife = 900;
  bool startTimer = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// One frame of the timer, `dt` real seconds long.
  void Tick(float dt);
  /// Credits the time away since "DateOfExit". False when it refilled every life (nothing left
  /// to count).
  bool CatchUp();
  void CountDown(float seconds);
  void OnApplicationPause(bool paused);
  /// "16:00", "01:05:09" when the time per life has hours, "   Full" (in the player's language) at
  /// the cap.
  static std::string TimerText(float restSeconds, bool full, bool withHours);
};

}  // namespace cascade
