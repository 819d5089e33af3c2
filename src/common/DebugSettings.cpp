/*
 * Loads the developer switches from a settings record. Plain values are read directly, while key
 * names and time scales go through helpers that report bad values against their own field.
 */
#include "common/DebugSettings.h"

namespace cascade {
namespace {

void ReadKey(RecordReader& r, const char* key, KeyCode& out) {
  std::string name;
  // Without a value the default key stays.
  if (!r.Read(key, name)) return;
  KeyCode k = KeyCodeFromName(name);
  // None as a result is accepted only when the text itself says None.
  if (k == KeyCode::None && name != "None") r.FailAt(key, "unknown key name \"" + name + "\"");
  out = k;
}

// The test is written as a negated >= so that NaN fails it as well as -1; 25 is above the upper
// limit of 20.
void ReadTimeScale(RecordReader& r, const char* key, float& out) {
  if (!r.Read(key, out)) return;
  // The engine's clock cannot run backwards; zero freezes the game on purpose.
  if (!(out >= 0)) r.FailAt(key, "expected a number of 0 or more");
  RequireRange(r, key, out, 0, DebugSettings::kMaxTimeScale);
}

}  // namespace

void DebugSettings::Read(RecordReader& r) {
  r.Ignore("comment");
  r.Read("BonusCombinesShowLog", BonusCombinesShowLog);
  r.Read("DestroyLog", DestroyLog);
  r.Read("FallingLog", FallingLog);
  r.Read("StackTrace", StackTrace);
  r.Read("ShowLogImmediately", ShowLogImmediately);
  r.Read("AI", AI);
  r.Read("testLevel", testLevel);
  ReadTimeScale(r, "TimeScaleUI", TimeScaleUI);
  ReadTimeScale(r, "TimeScaleItems", TimeScaleItems);
  r.Read("enableHotkeys", enableHotkeys);
  ReadKey(r, "Win", Win);
  ReadKey(r, "Lose", Lose);
  ReadKey(r, "Restart", Restart);
  ReadKey(r, "SubSwitch", SubSwitch);
  ReadKey(r, "Back", Back);
  ReadKey(r, "Regen", Regen);
  r.Read("TestLanguage", TestLanguage);
}

}  // namespace cascade
