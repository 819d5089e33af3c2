#include "core/LevelManager.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LoadSettings.h"
#include "core/OrientationGameCameraHandle.h"
#include "core/RestartLevel.h"
#include "core/WinReward.h"
#include "core/stand-ins/AI.h"
#include "core/stand-ins/AdsManager.h"
#include "core/stand-ins/AnalyticsHelper.h"
#include "core/stand-ins/BoostIcon.h"
#include "core/stand-ins/InitScript.h"
#include "core/stand-ins/MapCamera.h"
#include "core/stand-ins/MenuReference.h"
#include "core/stand-ins/PreFailed.h"
#include "core/stand-ins/ServerTime.h"
#include "gui/ProgressBarScript.h"
#include "items/Item.h"
#include "items/ItemBehaviour.h"
#include "level/CrosssceneData.h"
#include "level/LevelData.h"
#include "level/LoadingManager.h"
#include "matching/CombineManager.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Input.h"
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

constexpr const char* kOpenLevel = "OpenLevel";
constexpr const char* kOpenLevelTest = "OpenLevelTest";
constexpr const char* kRated = "Rated";

constexpr float kMapCameraSize = 5.3f;
constexpr float kBoardCameraSize = 4;
constexpr float kControllerDrop = 1000;  // out of sight while the level is built
constexpr float kCameraZ = -10;
constexpr float kFieldStartX = -0.9f;
constexpr float kFieldZ = -10;
constexpr float kCameraLeadX = 10;  // the flight starts right of the last field
constexpr float kFlightSettleSeconds = 0.5f;
constexpr float kFlightSizeRate = 5;
constexpr float kFailedWordDelay = 1;
constexpr float kFailedPopupDelay = 3;
constexpr float kBombFailedDelay = 0.3f;
constexpr float kIdleHintPause = 3;
constexpr float kIdleHintRest = 1;
constexpr float kStripesEffectSeconds = 1;
constexpr float kQuarterTurn = 90;
constexpr size_t kAroundProbeHits = 3;
constexpr const char* kLevelCompleteSound2 = "complete2";

/// A CanvasGroup on `obj`, added when it has none: the switch for its pointer raycasting.
CanvasGroup* RaycastSwitch(SceneObject* obj) {
  if (!obj) return nullptr;
  auto* g = obj->GetComponent<CanvasGroup>();
  return g ? g : obj->AddComponent<CanvasGroup>();
}

}  // namespace

void GemProduct::Read(RecordReader& r) {
  r.Read("count", count);
  r.Read("price", price);
}

LevelManager::LevelManager() = default;
LevelManager::~LevelManager() {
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
  if (Log)
    Log(message);
  else
    std::cerr << "cascade: " << message << "\n";
}

// ---- State ---------------------------------------------------------------------------------

GameState LevelManager::GetGameStatus() {
  return THIS ? THIS->gameStatus() : GameState::Map;
}

void LevelManager::SetGameStatus(GameState value) {
  GameStatus = value;
  AdsManager::CheckAdsEvents(value);
  EnterState(value);
}

void LevelManager::EnterState(GameState value) {
  switch (value) {
    case GameState::Map: {
      if (PlayerPrefs::GetInt(kOpenLevelTest) <= 0 || RestartLevel::Exists()) {
        EnableMap(true);
        OnMapState();
      } else {
        SetGameStatus(GameState::PrepareGame);
        if (!testByPlay) PlayerPrefs::SetInt(kOpenLevelTest, 0);
        PlayerPrefs::Save();
      }
      const int32_t started = CrosssceneData::passLevelCounter;
      const int32_t every = InitScript::ShowRateEvery;
      if (started > 0 && every > 0 && started % every == 0 && PlayerPrefs::GetInt(kRated) == 0)
        InitScript::ShowRate();
      break;
    }
    case GameState::PrepareGame:
      StartCoroutine(AI::CheckPossibleCombines());
      CrosssceneData::passLevelCounter += 1;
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
      AdsManager::CacheRewarded();
      StartCoroutine(DelayedCall(kFailedWordDelay, [this] {
        if (FailedWord) FailedWord->SetActive(true);
      }));
      StartCoroutine(DelayedCall(kFailedPopupDelay, [] {
        PreFailed::SetFailed();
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
      if (idleHint_) StopCoroutine(idleHint_);
      idleHint_ = StartCoroutine(IdleDirectionHint());
      if (World::HasCurrent())
        if (CanvasGroup* g = RaycastSwitch(World::Current().Find("CanvasBack")))
          g->blocksRaycasts = false;
      StartCoroutine(AnimateField(FieldCameraTarget(), FieldCameraSize()));
      break;
    case GameState::BombFailed:
      StartCoroutine(DelayedCall(kBombFailedDelay, [] {
        PreFailed::SetBombFailed();
        MenuReference::Show("PreFailed");
      }));
      break;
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
  AdsManager::CheckAdsEvents(GameStatus);
  EnableMap(true);
  OnMapState();
}

void LevelManager::SetCurrentSubLevel(int32_t value) {
  currentSubLevel = value;
  if (levelData) levelData->currentSublevelIndex = value - 1;
}

FieldBoard* LevelManager::Field() const {
  if (currentSubLevel < 1 || currentSubLevel > GetLastSubLevel()) return nullptr;
  return fieldBoards[static_cast<size_t>(currentSubLevel - 1)].get();
}

void LevelManager::SetDragBlocked(bool value) {
  if (!value) Item::usedItem.reset();
  dragBlocked = value;
  StartCoroutine(DragWatchdog(moveID));
}

Routine LevelManager::DragWatchdog(int32_t move) {
  co_await WaitForSeconds(kDragWatchdogSeconds);
  if (moveID == move && dragBlocked) SetDragBlocked(false);
}

cascade::CombineManager& LevelManager::CombineManager() {
  if (!combineManager) combineManager = std::make_unique<cascade::CombineManager>();
  return *combineManager;
}

bool LevelManager::StopFall() const {
  return std::any_of(_stopFall.begin(), _stopFall.end(),
                     [](const Ref<Object>& b) { return static_cast<bool>(b); });
}

bool LevelManager::enableMarmalade() const {
  return levelData && levelData->enableMarmalade;
}

// ---- Flow ----------------------------------------------------------------------------------

bool LevelManager::PrepareGame() {
  SetActivatedBoost(nullptr);
  Score = 0;
  stars = 0;
  ItemBehaviour::finishBonusCounter = 0;
  moveID = 0;
  // Fields of an earlier start that never went back to the map must not stay in the scene.
  for (auto& f : fieldBoards)
    if (f) cascade::Destroy(f->gameObject());
  fieldBoards.clear();
  transform().Translate({0, -kControllerDrop, 0});
  EnableMap(false);
  if (!LoadLevel()) {
    AbandonLevelStart("level " + std::to_string(currentLevel) + " cannot be played");
    return false;
  }
  SetCurrentSubLevel(1);
  if (ProgressBarScript::Instance) ProgressBarScript::Instance->InitBar();
  const bool timeLevel = levelData->limitType == LIMIT::TIME;
  for (auto& b : InGameBoosts) {
    if (!b) continue;
    if (b->type == BoostType::ExtraMoves) b->gameObject()->SetActive(!timeLevel);
    if (b->type == BoostType::ExtraTime) b->gameObject()->SetActive(timeLevel);
  }
  OnEnterGame();
  return true;
}

bool LevelManager::GenerateLevel() {
  Vec2 lastPosition{};
  for (size_t k = 0; k < fieldBoards.size(); ++k) {
    FieldBoard* field = fieldBoards[k].get();
    if (!field) continue;
    if (FieldsParent) field->gameObject()->SetParent(FieldsParent.get());
    field->transform().SetPosition(
        {kFieldSpacing * static_cast<float>(k) + kFieldStartX, 0, kFieldZ});
    std::string error = field->CreateField();
    if (!error.empty()) {
      AbandonLevelStart(error);
      return false;
    }
    lastPosition = field->GetPosition();
  }
  auto& counters = levelData->TargetCounters;
  counters.erase(std::remove_if(counters.begin(), counters.end(),
                                [](const std::shared_ptr<TargetCounter>& c) {
                                  return c && c->targetLevel &&
                                         c->targetLevel->setCount == SetCount::FromLevel &&
                                         c->count == 0;
                                }),
                 counters.end());
  Vec2 offset =
      orientationGameCameraHandle ? orientationGameCameraHandle->offsetFieldPosition : Vec2{};
  transform().SetPosition(
      {lastPosition.x + kCameraLeadX - offset.x, lastPosition.y - offset.y, kCameraZ});
  SetPreBoosts();
  return true;
}

bool LevelManager::LoadLevel() {
  currentLevel = PlayerPrefs::GetInt(kOpenLevel);
  if (currentLevel == 0) currentLevel = 1;
  return LoadLevel(currentLevel);
}

bool LevelManager::LoadLevel(int32_t level) {
  levelLoaded = false;
  LevelLoadResult loaded = LoadingManager::LoadForPlay(level);
  levelData = loaded.level;
  if (!loaded) {
    Report(loaded.error.empty() ? "level " + std::to_string(level) + " was not found"
                                : loaded.error);
    return false;
  }
  if (GameStatus == GameState::Map) return true;  // the level-start menu only shows its targets
  World& world = World::Current();
  for (size_t k = 0; k < levelData->fields.size(); ++k) {
    const FieldData& data = levelData->fields[k];
    SceneObject* obj = nullptr;
    if (fieldBoardTemplate.empty()) {
      obj = world.CreateObject("FieldBoard");
    } else if (!(obj = Instantiate(fieldBoardTemplate))) {
      Report(Templates::LastError());
      return false;
    }
    FieldBoard* field = obj->GetComponent<FieldBoard>();
    if (!field) field = obj->AddComponent<FieldBoard>();
    field->fieldData = data;
    field->fieldIndex = static_cast<int32_t>(k);
    field->squaresArray.assign(static_cast<size_t>(std::max(0, data.maxRows * data.maxCols)), {});
    fieldBoards.emplace_back(field);
  }
  return true;
}

Routine LevelManager::AnimateField(Vec3 destination, float size) {
  if (animStarted) co_return;
  animStarted = true;
  Camera* camera = GetComponent<Camera>();
  const Vec3 start = transform().position();
  const float distance = Vec2::Distance(start, destination);
  const AnimationCurve curve(
      {{0, start.x, 0, 0}, {distance / kFieldFlightSpeed, destination.x, 0, 0}});
  const double startTime = Time::fixedTime;
  for (;;) {
    const float elapsed = static_cast<float>(Time::fixedTime - startTime);
    if (elapsed * kFieldFlightSpeed >= distance) break;
    transform().localPosition = {curve.Evaluate(elapsed), transform().localPosition.y, 0};
    if (camera)
      camera->orthographicSize =
          Mathf::Lerp(camera->orthographicSize, size, kFlightSizeRate * Time::deltaTime);
    co_await WaitForFixedUpdate{};
  }
  if (camera) camera->orthographicSize = size;
  transform().SetPosition(destination);
  co_await WaitForSeconds(kFlightSettleSeconds);
  animStarted = false;
  GameStart();
}

Vec3 LevelManager::FieldCameraTarget() const {
  FieldBoard* field = Field();
  if (!field) return transform().position();
  Vec2 centre =
      orientationGameCameraHandle ? orientationGameCameraHandle->GetCenterOffset() : Vec2{};
  Vec2 p = centre + field->GetPosition();
  return {p.x, p.y, 0};
}

float LevelManager::FieldCameraSize() const {
  if (orientationGameCameraHandle) return orientationGameCameraHandle->GetCameraSize();
  Camera* camera = GetComponent<Camera>();
  return camera ? camera->orthographicSize : kMapCameraSize;
}

void LevelManager::GameStart() {
  if (currentSubLevel == 1) {
    MenuReference::Show("PrePlay");
  } else {
    OnSublevelChanged();
    SetGameStatus(GameState::Playing);
  }
}

void LevelManager::ChangeSubLevel() {
  SetCurrentSubLevel(currentSubLevel + 1);
  StartCoroutine(AnimateField(FieldCameraTarget(), FieldCameraSize()));
}

void LevelManager::EnableMap(bool enable) {
  Camera* camera = GetComponent<Camera>();
  if (camera) camera->orthographicSize = kMapCameraSize;
  if (enable) {
    Vec3 p = transform().position();
    transform().SetPosition({0, p.y, p.z});
    if (!RestartLevel::Exists() && DebugSettings.AI && DebugSettings.testLevel > 0) {
      PlayerPrefs::SetInt(kOpenLevel, DebugSettings.testLevel);
      RestartLevel();
    }
  } else {
    if (camera) camera->orthographicSize = kBoardCameraSize;
    if (ServerTime::dateReceived) InitScript::DateOfExit = ServerTime::serverTime;
    // Switching the raycasting off and on again makes the canvases take hits afresh.
    SceneObject* menuCanvas = World::Current().Find("CanvasGlobal");
    SceneObject* boardCanvas = Level ? Level->Find("Canvas") : nullptr;
    for (SceneObject* canvas : {menuCanvas, boardCanvas}) {
      if (CanvasGroup* g = canvas ? canvas->GetComponent<CanvasGroup>() : nullptr) {
        g->blocksRaycasts = false;
        g->blocksRaycasts = true;
      }
    }
  }
  if (auto* mapCamera = GetComponent<MapCamera>()) mapCamera->SetEnabled(enable);
  if (LevelsMap) LevelsMap->SetActive(enable);
  if (Level) Level->SetActive(!enable);
  if (!enable) {
    Vec2 offset =
        orientationGameCameraHandle ? orientationGameCameraHandle->offsetFieldPosition : Vec2{};
    transform().SetPosition({-offset.x, -offset.y, kCameraZ});
  }
  for (auto& f : fieldBoards)
    if (f) cascade::Destroy(f->gameObject());
  fieldBoards.clear();
}

void LevelManager::RestartLevel() {
  World& world = World::Current();
  // Without a loaded scene nothing would reload, and a marker left waiting would keep every
  // later map entry from a test start.
  if (world.activeScene().empty()) {
    Report("restart: no scene is loaded to reload");
    return;
  }
  RestartLevel::Create();
  world.LoadScene(world.activeScene());
}

bool LevelManager::StartTestLevel(int level) {
  if (level < 1) {
    Report("a test start needs a level number of 1 or more, not " + std::to_string(level));
    return false;
  }
  if (!THIS && !Instantiate(kTemplate)) {
    Report(Templates::LastError());
    return false;
  }
  LevelManager* lm = THIS;
  if (!lm) {
    Report(std::string(kTemplate) + ": holds no LevelManager");
    return false;
  }
  PlayerPrefs::SetInt(kOpenLevel, level);
  PlayerPrefs::SetInt(kOpenLevelTest, level);
  // Entering the map makes the test start; a controller that has not started does it itself.
  if (lm->started_) lm->SetGameStatus(GameState::Map);
  return true;
}

int32_t LevelManager::NewestOpenLevel() {
  const int32_t stored = PlayerPrefs::GetInt(kOpenLevel);
  if (stored == 0) return 1;  // nothing opened yet
  const int32_t last = LoadingManager::GetLastLevelNum();
  if (stored >= 1 && stored <= last) return stored;
  Report(PlayerPrefs::StoreDescription() + ": " + kOpenLevel + " " + std::to_string(stored) +
         " names no level (there are " + std::to_string(last) + "); level 1 opens");
  return 1;
}

Routine LevelManager::DelayedCall(float seconds, std::function<void()> fn) {
  co_await WaitForSeconds(seconds);
  fn();
}

Routine LevelManager::IdleDirectionHint() {
  Ref<FieldBoard> field = Field();
  if (!field) co_return;
  std::vector<Vec2> directions;
  for (Square* sq : field->GetSquares()) {
    if (!sq) continue;
    bool known = std::any_of(directions.begin(), directions.end(),
                             [sq](Vec2 d) { return Square::SameDirection(d, sq->direction); });
    if (!known) directions.push_back(sq->direction);
  }
  if (directions.size() <= 1) co_return;

  struct Group {
    Square* key;
    int32_t highest;
    std::vector<Ref<Item>> items;
  };
  for (;;) {
    co_await WaitForSeconds(kIdleHintPause);
    if (GameStatus == GameState::Playing && !findMatchesStarted && field) {
      std::vector<Group> groups;
      for (Square* sq : field->GetSquares()) {
        Item* item = sq ? sq->GetItem() : nullptr;
        if (!item) continue;
        Square* key = sq->squaresGroup.empty() ? nullptr : sq->squaresGroup.front().get();
        auto g = std::find_if(groups.begin(), groups.end(),
                              [key](const Group& x) { return x.key == key; });
        if (g == groups.end()) g = groups.insert(groups.end(), Group{key, sq->orderInSequence, {}});
        g->highest = std::max(g->highest, sq->orderInSequence);
        g->items.emplace_back(item);
      }
      std::stable_sort(groups.begin(), groups.end(),
                       [](const Group& a, const Group& b) { return a.highest > b.highest; });
      for (const Group& group : groups) {
        auto reported = std::make_shared<bool>(false);
        std::vector<Ref<Item>> moving;
        for (const Ref<Item>& item : group.items) {
          if (!item || item->destroying) continue;
          moving.push_back(item);
          item->DirectionAnimation([reported] { *reported = true; });
        }
        if (moving.empty() || *reported) continue;
        // Named, not a temporary: the compiler mishandles closures with captures inside co_await.
        auto hintOver = [reported, moving] {
          return *reported || std::none_of(moving.begin(), moving.end(),
                                           [](const Ref<Item>& i) { return bool(i); });
        };
        co_await WaitUntil(hintOver);
      }
    }
    co_await WaitForSeconds(kIdleHintRest);
  }
}

// ---- Frame update ----------------------------------------------------------------------------

void LevelManager::Update() {
  HandleDeveloperKeys();
  Time::timeScale =
      GameStatus == GameState::Playing ? DebugSettings.TimeScaleItems : DebugSettings.TimeScaleUI;
  if (GameStatus == GameState::PreWinAnimations && Input::GetMouseButtonDown(0)) skipWin = true;
  if (GameStatus != GameState::Playing && GameStatus != GameState::Tutorial) return;
  if (GameStatus == GameState::Playing && Input::IsPointerOverUI()) return;
  HandlePointer();
}

void LevelManager::HandleDeveloperKeys() {
  if (!DebugSettings.enableHotkeys) return;
  const cascade::DebugSettings& keys = DebugSettings;
  if (Input::GetKeyDown(keys.Regen)) NoMatches();
  if (Input::GetKeyDown(keys.Win)) {
    stars = std::max(stars, 1);
    SetGameStatus(GameState::PreWinAnimations);
  }
  if (Input::GetKeyDown(keys.Lose) && levelData) levelData->limit = 1;
  if (Input::GetKeyDown(keys.Restart)) {
    InitScript::AddLife(1);
    RestartLevel();
  }
  if (Input::GetKeyDown(keys.SubSwitch)) SetGameStatus(GameState::ChangeSubLevel);
  if (Input::GetKeyUp(keys.Back)) {
    if (GameStatus == GameState::Map) {
      Application::Quit();
    } else if (GameStatus == GameState::Playing) {
      SceneObject* canvas = World::Current().Find("CanvasGlobal");
      if (SceneObject* pause = canvas ? canvas->Find("MenuPause") : nullptr) pause->SetActive(true);
    }
  }
}

void LevelManager::HandlePointer() {
  if (Input::GetMouseButtonDown(0)) {
    const Vec2 pointer = PointerWorldPosition();
    Ref<Item> item = ItemAt(pointer);
    if (!item) return;
    lastTouchedItem = item;
    if ((tutorialTime && !item->tutorialUsableItem) || dragBlocked) return;
    OnStartPlay();
    tutorialTime = false;
    if (!item) return;  // a listener removed it
    BoostIcon* boost = ActivatedBoost();
    const BoostType kind = boost ? boost->type : BoostType::None;
    if ((kind == BoostType::ExplodeArea || kind == BoostType::Bomb) &&
        item->currentType != ItemsTypes::MULTICOLOR &&
        item->currentType != ItemsTypes::INGREDIENT) {
      ApplyTapBoost(item.get());
      return;
    }
    Square* square = item->square.get();
    Square* top = square ? square->GetSubSquare() : nullptr;
    if (top && top->CanGoOut()) {
      item->dragThis = true;
      item->mousePos = pointer;
      item->deltaPos = {};
    }
  } else if (Input::GetMouseButtonUp(0)) {
    if (Item* last = lastTouchedItem.get()) {
      last->dragThis = false;
      last->switchDirection = {};
    }
  } else if (Input::GetMouseButton(1)) {
    if (Item* item = ItemAt(PointerWorldPosition()); item && OnDeveloperPick) OnDeveloperPick(item);
  }
}

Vec2 LevelManager::PointerWorldPosition() const {
  Camera* camera = GetComponent<Camera>();
  if (!camera) camera = Camera::main();
  return camera ? camera->ScreenToWorldPoint(Input::mousePosition()) : Input::mousePosition();
}

Item* LevelManager::ItemAt(Vec2 world) {
  for (Collider2D* c : Physics2D::OverlapPointAll(world, LayerMask::GetMask({"Item"})))
    if (Item* item = c->gameObject()->GetComponentInParent<Item>()) return item;
  return nullptr;
}

// ---- Spreading chocolate bookkeeping -------------------------------------------------------

std::string LevelManager::SubScribeChocoSpread() {
  // After an unsubscribe count + 1 may name a live group; never overwrite one.
  size_t n = IfanythrivingBlock.size() + 1;
  while (IfanythrivingBlock.count(std::to_string(n))) ++n;
  std::string key = std::to_string(n);
  IfanythrivingBlock[key] = {};
  return key;
}

void LevelManager::UnSubScribeChocoSpread(const std::string& key) {
  IfanythrivingBlock.erase(key);
}

void LevelManager::GenerateRandom() {
  Res = Random::Range(1, static_cast<int>(IfanythrivingBlock.size()) + 1);
}

// ---- Board queries -------------------------------------------------------------------------

Square* LevelManager::GetSquare(int col, int row, bool safe) const {
  FieldBoard* field = Field();
  return field ? field->GetSquare(col, row, safe) : nullptr;
}

std::vector<Square*> LevelManager::GetRowSquare(int row) const {
  std::vector<Square*> out;
  FieldBoard* field = Field();
  if (!field) return out;
  for (int col = 0; col < field->maxCols(); ++col)
    if (Square* sq = field->GetSquare(col, row); sq && sq->type != SquareTypes::NONE)
      out.push_back(sq);
  return out;
}

std::vector<Square*> LevelManager::GetColumnSquare(int col) const {
  std::vector<Square*> out;
  FieldBoard* field = Field();
  if (!field) return out;
  for (int row = 0; row < field->maxRows(); ++row)
    if (Square* sq = field->GetSquare(col, row); sq && sq->type != SquareTypes::NONE)
      out.push_back(sq);
  return out;
}

namespace {

/// Walks from (col, row) by (dCol, dRow) to the edge, collecting pieces; stops before an
/// undestroyable square when `stopAtUndestroyable`.
void Walk(const FieldBoard& field, int col, int row, int dCol, int dRow, bool stopAtUndestroyable,
          std::vector<Item*>& out) {
  for (; col >= 0 && row >= 0 && col < field.maxCols() && row < field.maxRows();
       col += dCol, row += dRow) {
    Square* sq = field.GetSquare(col, row);
    if (!sq) continue;
    if (stopAtUndestroyable && (sq->type == SquareTypes::UndestrBlock ||
                                sq->GetSubSquare()->type == SquareTypes::UndestrBlock))
      break;
    if (Item* item = sq->GetItem()) out.push_back(item);
  }
}

}  // namespace

std::vector<Item*> LevelManager::GetRow(Square* square) const {
  std::vector<Item*> out;
  FieldBoard* field = Field();
  if (!field || !square) return out;
  const bool stop = AdditionalSettings.StripedStopByUndestroyable;
  Walk(*field, square->col, square->row, 1, 0, stop, out);
  Walk(*field, square->col, square->row, -1, 0, stop, out);
  return out;
}

std::vector<Item*> LevelManager::GetColumn(Square* square) const {
  std::vector<Item*> out;
  FieldBoard* field = Field();
  if (!field || !square) return out;
  const bool stop = AdditionalSettings.StripedStopByUndestroyable;
  Walk(*field, square->col, square->row, 0, 1, stop, out);
  Walk(*field, square->col, square->row, 0, -1, stop, out);
  return out;
}

std::vector<Item*> LevelManager::GetColumn(int col) const {
  std::vector<Item*> out;
  FieldBoard* field = Field();
  if (!field) return out;
  for (int row = 0; row < field->maxRows(); ++row)
    if (Square* sq = field->GetSquare(col, row))
      if (Item* item = sq->GetItem()) out.push_back(item);
  return out;
}

std::vector<Square*> LevelManager::GetSquaresAroundSquare(Square* square) const {
  std::vector<Square*> out;
  FieldBoard* field = Field();
  if (!field || !square) return out;
  for (int row = square->row - 1; row <= square->row + 1; ++row)
    for (int col = square->col - 1; col <= square->col + 1; ++col)
      if (Square* sq = field->GetSquare(col, row, true)) out.push_back(sq);
  return out;
}

std::vector<Item*> LevelManager::GetItemsAround8(Square* square) const {
  std::vector<Item*> out;
  if (!square) return out;
  const int itemLayer = LayerMask::GetMask({"Item"});
  const Vec2 centre = square->transform().position();
  for (Square* cell : GetSquaresAroundSquare(square)) {
    const Vec2 target = cell->transform().position();
    Item* nearest = nullptr;
    float best = 0;
    for (const RaycastHit2D& hit :
         Physics2D::LinecastAll(centre, target, itemLayer, kAroundProbeHits)) {
      Item* item = hit.collider->gameObject()->GetComponentInParent<Item>();
      if (!item) continue;
      float d = Vec2::Distance(item->transform().position(), target);
      if (!nearest || d < best) {
        nearest = item;
        best = d;
      }
    }
    if (nearest) out.push_back(nearest);
  }
  return out;
}

std::vector<Item*> LevelManager::GetItemsAround9(Square* square) const {
  std::vector<Item*> out = GetItemsAround8(square);
  if (square)
    if (Item* own = square->GetItem()) out.push_back(own);
  return out;
}

void LevelManager::StripedShow(SceneObject* obj, bool horizontal) {
  if (!obj || stripesEffect.empty()) return;
  SceneObject* effect = Instantiate(stripesEffect, obj->transform().position(), nullptr);
  if (!effect) {
    Report(Templates::LastError());
    return;
  }
  if (!horizontal) effect->transform().SetRotation(effect->transform().rotation() + kQuarterTurn);
  cascade::Destroy(effect, kStripesEffectSeconds);
}

// ---- Authored values -----------------------------------------------------------------------

namespace {

/// Reads `key` as a list of paths from the template's root and resolves them once the tree
/// exists into `out` (objects) — a path that names nothing fails with the file and field.
template <class Resolve>
void ReadPathList(RecordReader& r, TemplateContext& ctx, const char* key, Resolve resolve) {
  std::vector<std::string> paths;
  if (!r.Read(key, paths)) return;
  std::string file = r.file(), field = r.path().empty() ? key : r.path() + "." + key;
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
  ReadPathList(r, ctx, "InGameBoosts", [this, file](SceneObject* o, const std::string& at) {
    auto* b = o->GetComponent<BoostIcon>();
    if (!b) throw DataError(file, at, "\"" + o->name + "\" has no BoostIcon");
    InGameBoosts.emplace_back(b);
  });
  ctx.ReadComponent(r, "orientationGameCameraHandle", orientationGameCameraHandle);
  r.Read("fieldBoardTemplate", fieldBoardTemplate);
  r.Read("winTrail", winTrail);
  ctx.ReadObject(r, "movesTransform", movesTransform);
  AnimationCurve::ReadField(r, "fallingCurve", fallingCurve);
  if (r.Read("waitAfterFall", waitAfterFall) && waitAfterFall < 0)
    r.FailAt("waitAfterFall", "expected 0 or more seconds");
  ctx.ReadObject(r, "tapToSkip", tapToSkip);
}

}  // namespace cascade
