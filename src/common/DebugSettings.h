#pragma once
// Developer switches of the session ("Scriptable/DebugSettings").
#include <cstdint>
#include <string>

#include "platform/Input.h"
#include "platform/Record.h"

namespace cascade {

/// Developer settings. Release behaviour is every switch off; the key codes are those of the
/// developer keys read by the session's frame update.
struct DebugSettings {
  static constexpr const char* kResourcePath = "Scriptable/DebugSettings";

  bool BonusCombinesShowLog = false;
  bool DestroyLog = false;
  bool FallingLog = false;
  bool StackTrace = false;
  bool ShowLogImmediately = false;
  bool AI = false;  ///< automatic test play
  int32_t testLevel = 0;
  float TimeScaleUI = 1;
  float TimeScaleItems = 1;
  /// The fastest the game may be run: every game second costs this many fixed steps / 50.
  static constexpr float kMaxTimeScale = 20;
  bool enableHotkeys = true;
  KeyCode Win = KeyCode::W;
  KeyCode Lose = KeyCode::L;
  KeyCode Restart = KeyCode::R;
  KeyCode SubSwitch = KeyCode::S;
  KeyCode Back = KeyCode::Escape;
  KeyCode Regen = KeyCode::G;
  std::string TestLanguage = "English";

  /// The release values: every switch off (used when the settings file cannot be read).
  static DebugSettings Release() {
    DebugSettings d;
    d.enableHotkeys = false;
    return d;
  }

  /// Keys are written by name ("Escape", "W", "F5"); an unknown name is an error of that field.
  void Read(RecordReader& r);
};

}  // namespace cascade
