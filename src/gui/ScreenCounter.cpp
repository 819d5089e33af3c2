/*
 * Turns an object's name into the text its label shows and keeps that text up to date. OnEnable
 * refreshes at once and starts a repeating refresh; the object named "Limit" also starts a
 * countdown that lowers the level's shared limit and asks the manager to check for the end.
 * TextFor only reads state, so it can be called without a counter object.
 */
#include "gui/ScreenCounter.h"

#include <algorithm>
#include <cstdio>

#include "core/LevelManager.h"
#include "economy/InitScript.h"
#include "level/LevelData.h"
#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"
#include "platform/Audio.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "targets/TargetCounter.h"

namespace cascade {
namespace {

const Color kAlertColor{1, 0.35f, 0.3f, 1};
const Color kTimeOutline{148 / 255.f, 61 / 255.f, 95 / 255.f, 1};
constexpr float kTimeScale = 0.68f;
constexpr int kTimeFontSize = 80;

// A stored number below 1 is taken as level 1.
int32_t OpenLevel() {
  const int32_t n = PlayerPrefs::GetInt("OpenLevel");
  return n > 0 ? n : 1;
}

// Negative time shows as 00:00, and 125 seconds as 02:05. Minutes are not capped at 99, and the
// buffer has room for the largest int32_t.
std::string Clock(int32_t seconds) {
  seconds = std::max(0, seconds);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

}  // namespace

std::string ScreenCounter::TextFor(const std::string& name) {
  const LevelManager* lm = LevelManager::THIS;
  const LevelData* level = LevelManager::CurrentLevel();
  if (name == "Score") return std::to_string(LevelManager::Score);
  if (name == "BestScore")
    return LocalizationManager::GetText(TextIndex::BestScore, "Best score") + ":" +
           std::to_string(PlayerPrefs::GetInt(LevelManager::ScoreKey(OpenLevel())));
  if (name == "Level") return std::to_string(OpenLevel());
  if (name == "Lifes") return std::to_string(InitScript::GetLife());
  // The names above work without a level; those below need both the level and the manager and
  // otherwise give an empty text.
  if (!level || !lm) return "";
  const bool timed = level->limitType == LIMIT::TIME;
  if (name == "Limit")
    return timed ? Clock(level->limit) : std::to_string(std::max(0, level->limit));
  if (name == "FailedCount") {
    std::string more = std::to_string(timed ? lm->ExtraFailedSecs : lm->ExtraFailedMoves);
    more.insert(more.begin(), '+');
    return more;
  }
  if (name == "FailedPrice") return std::to_string(lm->FailedCost);
  if (name == "TargetScore") return std::to_string(level->star1);
  if (name == "FailedDescription") {
    for (const auto& counter : level->TargetCounters)
      if (counter && !counter->IsTotalTargetReached() && counter->targetLevel)
        return counter->targetLevel->GetFailedDescription();
    return "";
  }
  return "";
}

void ScreenCounter::OnEnable() {
  // The loop waits before its first refresh, so without this call the label would show old text
  // for half a second.
  Refresh();
  StartCoroutine(RefreshLoop());
  if (gameObject()->name == "Limit") StartCoroutine(Countdown());
}

void ScreenCounter::Refresh() {
  UIText* text = GetComponent<UIText>();
  if (!text) return;
  const std::string& name = gameObject()->name;
  text->text = TextFor(name);
  if (name != "Limit") return;
  const LevelManager* lm = LevelManager::THIS;
  const LevelData* level = LevelManager::CurrentLevel();
  if (!level) return;
  // Strictly below: 5 puts the counter on alert, 6 does not.
  alert_ = level->limit < kAlertBelow;
  if (level->limitType == LIMIT::TIME) {
    transform().localScale = {kTimeScale, kTimeScale, 1};
    text->fontSize = kTimeFontSize;
    text->outlineColor = kTimeOutline;
    const bool playing = lm->gameStatus() == GameState::Playing;
    // Refresh runs more often than the sound may play, so the time of the last one is kept. Its
    // start value lies far in the past, which lets the first alert sound at once.
    if (alert_ && playing && Time::time - lastTimeOutSound_ >= kTimeOutSoundEvery) {
      lastTimeOutSound_ = Time::time;
      Audio::PlayOneShot("timeOut");
    }
  } else {
    transform().localScale = {1, 1, 1};
  }
  text->color = alert_ ? kAlertColor : Color::White();
}

Routine ScreenCounter::RefreshLoop() {
  for (;;) {
    co_await WaitForSeconds(kRefreshSeconds);
    Refresh();
  }
}

Routine ScreenCounter::Countdown() {
  for (;;) {
    co_await WaitForSeconds(1);
    LevelManager* lm = LevelManager::THIS;
    // Keeps the loop alive until a manager exists; only reaching the map ends it.
    if (!lm) continue;
    if (lm->gameStatus() == GameState::Map) co_return;
    LevelData* level = lm->levelData.get();
    // Time stands still in any state but Playing, and a level limited by moves is left alone.
    if (lm->gameStatus() != GameState::Playing || !level || level->limitType != LIMIT::TIME)
      continue;
    level->limit -= 1;
    // While dragging is blocked the check is put off to a later tick, though the limit goes on
    // falling; Clock hides values below zero.
    if (!lm->DragBlocked()) lm->CheckWinLose();
    Refresh();
  }
}

}  // namespace cascade
