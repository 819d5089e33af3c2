/*
 * Gives lost lives back over time and shows the countdown. Update passes real seconds to Tick,
 * which runs CatchUp for the time away once the server time is known and lives are below the cap,
 * then lets CountDown work frame by frame. The remaining seconds, the lives and the stored moment
 * are statics of InitScript, while startTimer records that the time away has been settled.
 */
#include "economy/LIFESAddCounter.h"

#include <cmath>
#include <cstdio>

#include "economy/DateText.h"
#include "economy/InitScript.h"
#include "economy/ServerTime.h"
#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"
#include "platform/Application.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace cascade {

void LIFESAddCounter::Start() {
  text = GetComponent<UIText>();
  TotalTimeForRestLife = InitScript::TimePerLife();
}

void LIFESAddCounter::OnEnable() {
  startTimer = false;
  Application::OnPause().Subscribe([this](bool paused) { OnApplicationPause(paused); }, this);
}

void LIFESAddCounter::OnDisable() {
  Application::OnPause().UnsubscribeOwner(this);
}

// Real time: a slowed or paused game must not slow the lives down.
void LIFESAddCounter::Update() {
  Tick(Time::unscaledDeltaTime);
}

void LIFESAddCounter::Tick(float dt) {
  // The time in the background is credited by the catch-up on return, not frame by frame.
  if (Application::IsPaused()) return;
  const bool belowCap = InitScript::lifes < InitScript::CapOfLife;
  // While startTimer is false each tick tests again, so a late server answer only delays the
  // catch-up.
  if (!startTimer && ServerTime::dateReceived && belowCap && CatchUp()) startTimer = true;
  if (startTimer) CountDown(dt);
  if (text)
    text->text =
        TimerText(InitScript::RestLifeTimer, InitScript::GetLife() >= InitScript::CapOfLife,
                  InitScript::TimerHasHours());
}

bool LIFESAddCounter::CatchUp() {
  // With no stored moment the count starts now, so a first run earns no credit.
  if (InitScript::DateOfExit.empty() || InitScript::DateOfExit == kDefaultDateText)
    InitScript::DateOfExit = ServerTime::NowText();
  DateTime exit = 0;
  // A stored moment that cannot be read credits nothing rather than everything.
  const DateTime now = ServerTime::Now();
  if (!ParseDateText(InitScript::DateOfExit, exit)) exit = now;
  const double elapsed = static_cast<double>(now - exit);
  // The stored moment is now accounted; a second catch-up in this run starts from here.
  InitScript::DateOfExit = FormatDateText(now);
  // At 960 seconds a life with two lives missing this is 1920, so 2000 seconds away refill
  // everything.
  const double needed =
      static_cast<double>(TotalTimeForRestLife) * (InitScript::CapOfLife - InitScript::lifes);
  if (elapsed > needed) {
    InitScript::RestoreLifes();
    InitScript::RestLifeTimer = 0;
    return false;
  }
  // A stored moment ahead of the clock counts as zero seconds away.
  CountDown(static_cast<float>(std::max(0.0, elapsed)));
  return true;
}

void LIFESAddCounter::CountDown(float seconds) {
  // Zero, as left by a full refill, means no interval is running, so a whole one begins.
  if (InitScript::RestLifeTimer <= 0) InitScript::RestLifeTimer = TotalTimeForRestLife;
  InitScript::RestLifeTimer -= seconds;
  if (InitScript::RestLifeTimer <= 1 && InitScript::lifes < InitScript::CapOfLife) {
    InitScript::AddLife(1);
    InitScript::RestLifeTimer = TotalTimeForRestLife;
  }
}

void LIFESAddCounter::OnApplicationPause(bool paused) {
  if (paused) {
    // Until a time has been fetched, Now() counts up from zero, and storing that would overwrite
    // the last real moment.
    if (ServerTime::dateReceived) InitScript::DateOfExit = ServerTime::NowText();
  } else {
    // Makes the next eligible tick run CatchUp from the moment stored on leaving.
    startTimer = false;
  }
}

// Fractions are dropped and negatives show as zero: 3909 seconds give "01:05:09" with hours and
// "65:09" without.
std::string LIFESAddCounter::TimerText(float restSeconds, bool full, bool withHours) {
  if (full) return "   " + LocalizationManager::GetText(TextIndex::LivesFull, "Full");
  const int total = std::max(0, static_cast<int>(restSeconds));
  char buf[32];
  if (withHours)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d", total / 60, total % 60);
  return buf;
}

}  // namespace cascade
