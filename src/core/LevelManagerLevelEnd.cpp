// The level end: the win/lose check, stars, floating scores, the bonus phase and the stored
// results.
#include <algorithm>
#include <string>

#include "board/FieldBoard.h"
#include "core/LevelManager.h"
#include "core/WinTrail.h"
#include "economy/InitScript.h"
#include "items/Item.h"
#include "items/PopupScore.h"
#include "items/itemTimeBomb.h"
#include "level/CrosssceneData.h"
#include "level/LevelData.h"
#include "map/LevelsMap.h"
#include "menus/MenuReference.h"
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "targets/AnimateItems.h"

namespace cascade {
namespace {

constexpr int32_t kMaxTrails = 5;
constexpr float kTrailInterval = 0.3f;
constexpr float kSetOffInterval = 0.1f;
constexpr float kBannerDelay = 1;
constexpr float kBannerSeconds = 3;
constexpr int32_t kSkipBonusLow = 500, kSkipBonusHigh = 3000;
/// Set-offs of one bonus piece after which the bonus phase leaves it where it is.
constexpr int kMaxSetOffs = 3;
/// Set-off pauses spent waiting for fresh bonuses' protection, at most (well past its end).
constexpr int kMaxShieldWaits = 20;
constexpr const char* kTapToSkip = "Prefabs/TapToSkip";
constexpr const char* kScreenCanvas = "HUD";

bool TargetFlightsRunning(const std::vector<Ref<SceneObject>>& flights) {
  return std::any_of(flights.begin(), flights.end(), [](const Ref<SceneObject>& f) {
    const AnimateItems* a = f ? f->GetComponent<AnimateItems>() : nullptr;
    return a && a->target && !f->IsDestroying();
  });
}

}  // namespace

std::string LevelManager::ScoreKey(int32_t level) {
  return "Score" + std::to_string(level);
}

void LevelManager::CheckWinLose() {
  // The check decides a settled move once: not while the turn still runs or pictures are still
  // flying to their targets (the turn end checks then), and not once the level has left play.
  if (!levelData || GameStatus != GameState::Playing || findMatchesStarted ||
      TargetFlightsRunning(animateItems))
    return;
  LevelData& level = *levelData;
  bool decided = false;
  if (level.limit <= 0) {
    level.limit = 0;
    SetGameStatus(level.IsTotalTargetReached() ? GameState::PreWinAnimations
                                               : GameState::PreFailed);
    decided = true;
  } else if (level.IsTotalTargetReached() && !level.WaitForMoveOut()) {
    SetGameStatus(GameState::PreWinAnimations);
    decided = true;
  } else {
    if (level.IsTargetReachedSublevel() && currentSubLevel < GetLastSubLevel())
      SetGameStatus(GameState::ChangeSubLevel);
    if (GameStatus == GameState::Playing && AnyBombExploded()) SetGameStatus(GameState::BombFailed);
  }
  if (decided && DebugSettings.AI) {
    Report(std::string(GameStatus == GameState::PreFailed ? "lose " : "win ") + " score " +
           std::to_string(Score) + " stars " + std::to_string(stars) + " moves/time rest " +
           std::to_string(level.limit));
    RestartLevel();
  }
}

bool LevelManager::AnyBombExploded() const {
  const FieldBoard* field = Field();
  if (!field) return false;
  for (const Item* item : field->GetItems())
    if (const auto* bomb = item->GetComponent<itemTimeBomb>(); bomb && bomb->timer <= 0)
      return true;
  return false;
}

void LevelManager::CheckStars() {
  const LevelData* level = CurrentLevel();
  if (!level) return;
  const int32_t s = Score;
  if (s >= level->star1 && stars <= 0) stars = 1;
  if (s >= level->star2 && stars <= 1) stars = 2;
  if (s >= level->star3 && stars <= 2) stars = 3;
}

void LevelManager::ShowPopupScore(int32_t value, Vec3 position, int32_t color) {
  if (!showPopupScores || !gameObject() || !gameObject()->world()) return;
  const std::string& templ = popupScore.empty() ? PopupScore::kTemplate : popupScore;
  if (!Templates::Exists(templ)) return;
  SceneObject* parent = gameObject()->world()->Find("CanvasScore");
  PopupScore* popup = PopupScore::Show(templ, value, position, color, parent);
  // The session's own colours, when it has them, win over the template's.
  if (popup && !scoresColors.empty()) popup->Set(value, color, scoresColors, scoresColorsOutline);
}

void LevelManager::StoreResults() {
  const int32_t level = currentLevel;
  // A won level is worth a star, so the next one opens whatever the score.
  stars = std::max(stars, 1);
  const int32_t earned = stars;
  IMapProgressManager& progress = LevelsMap::MapProgressManager();
  if (progress.LoadLevelStarsCount(level) < earned) progress.SaveLevelStarsCount(level, earned);
  if (PlayerPrefs::GetInt(ScoreKey(level)) < Score) PlayerPrefs::SetInt(ScoreKey(level), Score);
  if (PlayerPrefs::GetInt("ReachedLevel") <= level) PlayerPrefs::SetInt("ReachedLevel", level + 1);
  PlayerPrefs::Save();
}

Vec3 LevelManager::TrailStart() const {
  const SceneObject* from = movesTransform.get();
  if (!from) return transform().position();
  const Vec3 p = from->transform().position();
  // The moves counter is a screen element: its place on the screen, in the world.
  if (from->GetComponent<RectTransform>())
    if (const Camera* camera = Camera::main()) {
      const Vec2 w = camera->ScreenToWorldPoint({p.x, p.y});
      return {w.x, w.y, 0};
    }
  return p;
}

Routine LevelManager::PreWinAnimationsCor() {
  SceneObject* canvas = World::Current().Find(kScreenCanvas);
  if (Templates::Exists(kTapToSkip)) tapToSkip = Instantiate(kTapToSkip, canvas);
  if (!InitScript::losingLifeEveryGame && InitScript::GetLife() < InitScript::CapOfLife)
    InitScript::AddLife(1);
  if (CompleteWord) CompleteWord->SetActive(true);
  const int32_t remaining = levelData ? std::clamp(levelData->limit, 0, kMaxTrails) : 0;
  if (!skipWin) co_await PreWinLoop(remaining);
  if (skipWin) {
    const int32_t colors = levelData ? levelData->colorLimit : 0;
    const int32_t r = Random::Range(kSkipBonusLow, kSkipBonusHigh);
    if (colors > 0) Score += remaining * r / colors;
    CheckStars();
    skipWin = false;
    if (tapToSkip) cascade::Destroy(tapToSkip.get());
  }
  StoreResults();
  CrosssceneData::win = true;
  SetGameStatus(GameState::Win);
}

Routine LevelManager::SkippableWait(float seconds) {
  const double until = Time::time + seconds;
  co_await WaitUntil([this, until] { return skipWin || Time::time >= until; });
}

Routine LevelManager::PreWinLoop(int32_t limit) {
  FieldBoard* field = Field();
  if (!field || !levelData) co_return;
  const bool timed = levelData->limitType == LIMIT::TIME;
  const int32_t count = timed ? kMaxTrails : limit;
  std::vector<Ref<Item>> targets;
  for (Item* item : field->GetRandomItems(count)) targets.emplace_back(item);

  const Vec3 start = TrailStart();
  bool launched = false;
  for (const Ref<Item>& target : targets) {
    if (!target) continue;
    WinTrail* trail = WinTrail::Launch(winTrail, start, target.get(), [this, timed](Item* piece) {
      // A trail landing after the moves were cleared takes nothing: the limit never goes below 0.
      if (!timed && levelData && levelData->limit > 0) levelData->limit -= 1;
      if (!piece || !piece->gameObject() || !piece->gameObject()->activeInHierarchy()) return;
      piece->SetNextType(Random::Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPED
                                                  : ItemsTypes::HORIZONTAL_STRIPED);
      piece->ChangeType(nullptr, true, true);
    });
    launched = launched || trail;
    co_await SkippableWait(kTrailInterval);
    if (skipWin) co_return;
  }
  if (launched) {
    co_await NextFrame{};
    if (skipWin) co_return;
  }
  levelData->limit = 0;

  std::vector<std::pair<Ref<Item>, int>> setOff;
  auto tries = [&setOff](Item* item) -> int& {
    for (auto& [piece, n] : setOff)
      if (piece.get() == item) return n;
    setOff.emplace_back(item, 0);
    return setOff.back().second;
  };
  // A freshly made bonus resists destruction for a moment: it waits its turn without using up
  // one of its tries, though never longer than the protection can last.
  int shieldWaits = 0;
  auto shielded = [&shieldWaits](const Item* i) {
    return i->dontDestroyForThisCombine && shieldWaits < kMaxShieldWaits;
  };
  for (;;) {
    Item* next = nullptr;
    bool waiting = false;
    if (GameStatus != GameState::Win)
      for (Item* bonus : field->GetAllExtaItems()) {
        if (bonus->destroying || tries(bonus) >= kMaxSetOffs) continue;
        if (shielded(bonus)) {
          waiting = true;
          continue;
        }
        next = bonus;
        break;
      }
    if (next) {
      ++tries(next);
      if (next->currentType == ItemsTypes::MULTICOLOR) {
        // A colour bomb goes off with a plain partner; without one left it cannot go off.
        const std::vector<Item*> plain = field->GetRandomItems(1);
        if (plain.empty())
          tries(next) = kMaxSetOffs;
        else
          next->Check(next, plain.front());
      } else {
        next->DestroyItem(false, true, nullptr, false);
      }
      dragBlocked = true;
      co_await SkippableWait(kSetOffInterval);
      if (skipWin) co_return;
      FindMatches();
      continue;
    }
    if (waiting) {
      ++shieldWaits;
      co_await SkippableWait(kSetOffInterval);
      if (skipWin) co_return;
      continue;
    }
    co_await WaitWhile([this] { return findMatchesStarted && !skipWin; });
    if (skipWin) co_return;
    const auto more = field->GetAllExtaItems();
    const bool fresh = std::any_of(more.begin(), more.end(), [&tries](Item* i) {
      return !i->destroying && tries(i) < kMaxSetOffs;
    });
    if (fresh && GameStatus != GameState::Win) continue;
    FindMatches();
    break;
  }
  while (dragBlocked) {
    co_await WaitForFixedUpdate{};
    if (skipWin) co_return;
  }
  co_await SkippableWait(kBannerDelay);
  if (skipWin) co_return;
  MenuReference::Show("PreCompleteBanner");
  co_await SkippableWait(kBannerSeconds);
  MenuReference::Hide("PreCompleteBanner");
}

}  // namespace cascade
