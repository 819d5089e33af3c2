/*
 * Runs a play session as a state machine. A state write is stored, reported to the ads manager and
 * then acted on at once, so an entry action that writes another state finishes that one before its
 * own next line. Delayed and animated actions are started as coroutines and outlive the write.
 * Around this sit the input block with its watchdog, the lookup of the current field, and the
 * reading of authored values, whose object paths are resolved once the template's tree exists.
 */
#include "core/LevelManager.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "ads/AdsManager.h"
#include "ads/AnalyticsHelper.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "boosts/BoostIcon.h"
#include "core/LoadSettings.h"
#include "core/OrientationGameCameraHandle.h"
#include "core/RestartLevel.h"
#include "core/WinReward.h"
#include "economy/InitScript.h"
#include "gui/ProgressBarScript.h"
#include "items/Item.h"
#include "items/ItemBehaviour.h"
#include "level/CrosssceneData.h"
#include "level/LevelData.h"
#include "level/LoadingManager.h"
#include "matching/AI.h"
#include "matching/CombineManager.h"
#include "menus/MenuReference.h"
#include "menus/PreFailed.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr const char* kRated = "Rated";
constexpr float kFailedWordDelay = 1;
constexpr float kFailedPopupDelay = 3;
constexpr float kBombFailedDelay = 0.3f;
constexpr const char* kLevelCompleteSound2 = "complete2";

/// A CanvasGroup on `obj`, added when it has none: the switch for its pointer raycasting.
CanvasGroup* RaycastSwitch(SceneObject* obj) {
  // A null object gives null, so a caller can pass the result of a scene search straight in and
  // test only the group.
  if (!obj) return nullptr;
  auto* g = obj->GetComponent<CanvasGroup>();
  return g ? g : obj->AddComponent<CanvasGroup>();
}

}  // namespace

void GemProduct::Read(RecordReader& r) {
  r.Read("count", count);
  r.Read("price", price);
}

// Constructor and destructor are defined here because the `unique_ptr` member needs the complete
// `CombineManager` type, which the header only declares.
LevelManager::LevelManager() = default;
LevelManager::~LevelManager() {
  // `Awake` of a newer controller may already have taken over `THIS`; the comparison keeps the old
  // one's end from clearing it.
  if (THIS == this) THIS = nullptr;
}

void LevelManager::Awake() {
  THIS = this;
  testByPlay = false;
  ++sessionSerial_;
}

void LevelManager::Start() {
  LoadSettingsRecords();
  cascade::WinReward reward;
  std::string error;
  if (!LoadSettings(WinReward::kResourcePath, reward, error)) Report(error);
  FacebookEnable = false;
  enableInApps = false;
  started_ = true;
  // The entry actions run inside this call and can start a test level right away, so the settings
  // records are read before it.
  SetGameStatus(GameState::Map);
  winRewardAmount = reward.winRewardAmount;
}

void LevelManager::OnDisable() {
  // The flight's routine stops with the object; a later flight must not be dropped for it.
  animStarted = false;
}

void LevelManager::OnDestroy() {
  if (THIS == this) THIS = nullptr;
}

void LevelManager::LoadSettingsRecords() {
  std::string error;
  cascade::DebugSettings debug;
  if (!LoadSettings(DebugSettings::kResourcePath, debug, error)) {
    Report(error);
    debug = DebugSettings::Release();  // a broken file never switches developer keys on
  }
  DebugSettings = debug;
  cascade::AdditionalSettings additional;
  if (!LoadSettings(AdditionalSettings::kResourcePath, additional, error)) Report(error);
  AdditionalSettings = additional;
}

void LevelManager::Report(const std::string& message) {
  cascade::Log::Warning("session", message);
}

// ---- State ---------------------------------------------------------------------------------

LevelData* LevelManager::CurrentLevel() {
  if (THIS && THIS->levelData) return THIS->levelData.get();
  return LevelData::THIS;
}

GameState LevelManager::GetGameStatus() {
  // Without a live controller the answer is the map state, so callers need not check `THIS` first.
  return THIS ? THIS->gameStatus() : GameState::Map;
}

void LevelManager::SetGameStatus(GameState value) {
  // Stored before anything else runs, so the ads manager and the entry actions already read the
  // new state from `gameStatus()`.
  GameStatus = value;
  if (AdsManager* ads = AdsManager::THIS) ads->CheckAdsEvents(value);
  EnterState(value);
}

void LevelManager::EnterState(GameState value) {
  switch (value) {
    case GameState::Map: {
      // A positive test key skips the map and starts a level directly, unless a restart marker
      // exists; then the map branch runs.
      if (PlayerPrefs::GetInt(kOpenLevelTestKey) <= 0 || RestartLevel::Exists()) {
        EnableMap(true);
        OnMapState();
      } else {
        SetGameStatus(GameState::PrepareGame);
        // Cleared after the nested start has returned, so the next entry into the map state shows
        // the map. With `testByPlay` set the key stays and the test start repeats.
        if (!testByPlay) PlayerPrefs::SetInt(kOpenLevelTestKey, 0);
        PlayerPrefs::Save();
      }
      const int32_t started = CrosssceneData::passLevelCounter;
      const int32_t every = InitScript::ShowRateEvery;
      // With `ShowRateEvery` at 3 the prompt comes when the counter is 3, 6, 9 and so on, until
      // "Rated" is nonzero. A counter of 0 would also divide evenly, so it is excluded, and `every
      // > 0` prevents a division by zero.
      if (started > 0 && every > 0 && started % every == 0 && PlayerPrefs::GetInt(kRated) == 0)
        InitScript::ShowRate();
      break;
    }
    case GameState::PrepareGame:
      StartCoroutine(AI::CheckPossibleCombines());
      CrosssceneData::passLevelCounter += 1;
      // Fields are generated only after preparation succeeded. If either step fails, `levelLoaded`
      // is not set here and `OnLevelLoaded` does not fire.
      if (!PrepareGame() || !GenerateLevel()) return;
      levelLoaded = true;
      OnLevelLoaded();
      break;
    case GameState::Tutorial:
      OnWaitForTutorial();
      break;
    case GameState::Playing:
      StartCoroutine(AI::CheckPossibleCombines());
      break;
    case GameState::PreFailed:
      if (AdsManager* ads = AdsManager::THIS) ads->CacheRewarded();
      // Both delays count from entry into the state, not from each other: the word appears after 1
      // second and the popup after 3, two seconds later.
      StartCoroutine(DelayedCall(kFailedWordDelay, [this] {
        if (FailedWord) FailedWord->SetActive(true);
      }));
      StartCoroutine(DelayedCall(kFailedPopupDelay, [] {
        // The same popup serves the bomb failure too, so its mode is set before it is shown.
        if (PreFailed* offer = MenuReference::PreFailedOffer()) offer->SetFailed();
        MenuReference::Show("PreFailed");
      }));
      break;
    case GameState::GameOver:
      if (levelData) AnalyticsHelper::levelFail(currentLevel);
      MenuReference::Show("MenuFailed");
      OnLose();
      break;
    case GameState::ChangeSubLevel:
      // On the last field there is nowhere to go; the index stays valid.
      if (currentSubLevel < GetLastSubLevel()) ChangeSubLevel();
      break;
    case GameState::PreWinAnimations:
      StartCoroutine(PreWinAnimationsCor());
      break;
    case GameState::Win:
      if (levelData) AnalyticsHelper::levelSuccess(currentLevel);
      OnMenuComplete();
      MenuReference::Show("MenuComplete");
      Audio::PlayOneShot(kLevelCompleteSound2);
      if (winRewardAmount > 0) InitScript::ShowGemsReward(winRewardAmount);
      OnWin();
      break;
    case GameState::WaitForPopup:
      // Entering this state again would otherwise leave two hint routines running side by side.
      if (idleHint_) StopCoroutine(idleHint_);
      idleHint_ = StartCoroutine(IdleDirectionHint());
      if (World::HasCurrent())
        if (CanvasGroup* g = RaycastSwitch(World::Current().Find("CanvasBack")))
          g->blocksRaycasts = false;
      StartCoroutine(AnimateField(FieldCameraTarget(), FieldCameraSize()));
      break;
    case GameState::BombFailed:
      StartCoroutine(DelayedCall(kBombFailedDelay, [] {
        if (PreFailed* offer = MenuReference::PreFailedOffer()) offer->SetBombFailed();
        MenuReference::Show("PreFailed");
      }));
      break;
    // These states have no entry actions. Listing them instead of using a default lets the
    // compiler warn when a new state is not handled.
    case GameState::RegenLevel:
    case GameState::Pause:
    case GameState::WaitAfterClose:
    case GameState::BlockedGame:
      break;
  }
}

void LevelManager::AbandonLevelStart(const std::string& why) {
  Report(why);
  levelLoaded = false;
  // The map branch of the map state only: a test start must not be tried again.
  GameStatus = GameState::Map;
  // Does by hand what `SetGameStatus` would do for the map, leaving out the test start and the
  // rating prompt.
  if (AdsManager* ads = AdsManager::THIS) ads->CheckAdsEvents(GameStatus);
  EnableMap(true);
  OnMapState();
}

void LevelManager::SetCurrentSubLevel(int32_t value) {
  currentSubLevel = value;
  // The session counts fields from 1 and the level data from 0, so 2 is stored there as 1. The
  // value is not range checked here; `Field()` does that.
  if (levelData) levelData->currentSublevelIndex = value - 1;
}

FieldBoard* LevelManager::Field() const {
  // With two fields, 1 and 2 give elements 0 and 1, while 0 and 3 give null.
  if (currentSubLevel < 1 || currentSubLevel > GetLastSubLevel()) return nullptr;
  return fieldBoards[static_cast<size_t>(currentSubLevel - 1)].get();
}

void LevelManager::SetDragBlocked(bool value) {
  if (!value) Item::usedItem.reset();
  dragBlocked = value;
  // Each write starts a watchdog, also an unblocking one, whose routine later finds nothing to
  // release.
  StartCoroutine(DragWatchdog(moveID));
}

Routine LevelManager::DragWatchdog(int32_t move) {
  co_await WaitForSeconds(kDragWatchdogSeconds);
  // A block made in move 4 is lifted only if `moveID` is still 4 after the wait; once move 5 has
  // begun, this watchdog leaves its input alone.
  if (moveID == move && dragBlocked) SetDragBlocked(false);
}

cascade::CombineManager& LevelManager::CombineManager() {
  if (!combineManager) combineManager = std::make_unique<cascade::CombineManager>();
  return *combineManager;
}

bool LevelManager::StopFall() const {
  // An expired handle tests false, so a blocker that vanished without leaving the list cannot hold
  // up falling.
  return std::any_of(_stopFall.begin(), _stopFall.end(),
                     [](const Ref<Object>& b) { return static_cast<bool>(b); });
}

bool LevelManager::enableMarmalade() const {
  return levelData && levelData->enableMarmalade;
}

// ---- Authored values -----------------------------------------------------------------------

namespace {

/// Reads `key` as a list of paths from the template's root and resolves them once the tree
/// exists into `out` (objects) — a path that names nothing fails with the file and field.
template <class Resolve>
void ReadPathList(RecordReader& r, TemplateContext& ctx, const char* key, Resolve resolve) {
  std::vector<std::string> paths;
  if (!r.Read(key, paths)) return;
  // Copied into strings because the resolving step runs later and still has to name the file and
  // field in its errors, for example `gratzWords[1]` for the second path.
  std::string file = r.file(), field = r.path().empty() ? key : r.path() + "." + key;
  // Captures by value, since the locals of this function are gone when the callback runs. Paths
  // resolve in authored order, and the first bad one throws, leaving the rest unresolved.
  ctx.Later([paths, file, field, resolve](SceneObject* root) {
    for (size_t i = 0; i < paths.size(); ++i) {
      SceneObject* o = TemplateContext::Resolve(root, paths[i]);
      std::string at = field + "[" + std::to_string(i) + "]";
      if (!o) throw DataError(file, at, "no object at \"" + paths[i] + "\"");
      resolve(o, at);
    }
  });
}

}  // namespace

void LevelManager::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadObject(r, "lifeShop", lifeShop);
  r.Read("squareWidth", squareWidth);
  r.Read("popupScore", popupScore);
  r.Read("FailedCost", FailedCost);
  r.Read("ExtraFailedMoves", ExtraFailedMoves);
  r.Read("ExtraFailedSecs", ExtraFailedSecs);
  r.Read("gemsProducts", gemsProducts);
  r.Read("InAppIDs", InAppIDs);
  r.Read("dispenserSpawner", dispenserSpawner);
  ctx.ReadObject(r, "pimScript", pimScript);
  r.Read("androidSharingPath", androidSharingPath);
  r.Read("iosSharingPath", iosSharingPath);
  ctx.ReadComponent(r, "emptyBoostIcon", emptyBoostIcon);
  r.Read("stripesEffect", stripesEffect);
  r.Read("showPopupScores", showPopupScores);
  r.Read("scoresColors", scoresColors);
  r.Read("scoresColorsOutline", scoresColorsOutline);
  ReadPathList(r, ctx, "gratzWords",
               [this](SceneObject* o, const std::string&) { gratzWords.emplace_back(o); });
  ctx.ReadObject(r, "Level", Level);
  ctx.ReadObject(r, "LevelsMap", LevelsMap);
  ctx.ReadObject(r, "FieldsParent", FieldsParent);
  ctx.ReadObject(r, "NoMoreMatches", NoMoreMatches);
  ctx.ReadObject(r, "CompleteWord", CompleteWord);
  ctx.ReadObject(r, "FailedWord", FailedWord);
  std::string file = r.file();
  // Finding the object is not enough here: it must also carry a `BoostIcon`, or loading fails with
  // the index of the bad entry.
  ReadPathList(r, ctx, "InGameBoosts", [this, file](SceneObject* o, const std::string& at) {
    auto* b = o->GetComponent<BoostIcon>();
    if (!b) throw DataError(file, at, "\"" + o->name + "\" has no BoostIcon");
    InGameBoosts.emplace_back(b);
  });
  ctx.ReadComponent(r, "orientationGameCameraHandle", orientationGameCameraHandle);
  r.Read("fieldBoardTemplate", fieldBoardTemplate);
  r.Read("winTrail", winTrail);
  ctx.ReadObject(r, "movesTransform", movesTransform);
  // When the field is absent the curve stays as declared, flat at 0.
  AnimationCurve::ReadField(r, "fallingCurve", fallingCurve);
  // The range check applies only to a value that was actually read; 0 is accepted and means no
  // wait.
  if (r.Read("waitAfterFall", waitAfterFall) && waitAfterFall < 0)
    r.FailAt("waitAfterFall", "expected 0 or more seconds");
  ctx.ReadObject(r, "tapToSkip", tapToSkip);
}

}  // namespace cascade
