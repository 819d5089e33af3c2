// The session's flow: preparing and building a level, the camera flight between fields, the map,
// restarts and test starts, and the idle hint of boards with several flow directions.
#include <algorithm>
#include <memory>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "boosts/BoostIcon.h"
#include "core/LevelManager.h"
#include "core/OrientationGameCameraHandle.h"
#include "core/RestartLevel.h"
#include "economy/InitScript.h"
#include "economy/ServerTime.h"
#include "gui/ProgressBarScript.h"
#include "items/Item.h"
#include "items/ItemBehaviour.h"
#include "level/LevelData.h"
#include "level/LoadingManager.h"
#include "map/MapCamera.h"
#include "menus/MenuReference.h"
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "services/ObjectPooler.h"

namespace cascade {
namespace {

// Takes the session from a stored level number to a playable board and back to the map.
// PrepareGame resets the counters, loads the level and makes one FieldBoard per field;
// GenerateLevel then fills those boards and parks the camera to the right of the last one.
// AnimateField flies the camera to a field and ends in GameStart, which shows the pre-play menu or
// goes straight on with play. EnableMap switches the scene between map and board and empties
// fieldBoards, so it has to run before a level's fields are created. IdleDirectionHint runs beside
// this as a loop of its own.
constexpr float kMapCameraSize = 5.3f;
constexpr float kBoardCameraSize = 4;
constexpr float kControllerDrop = 1000;  // out of sight while the level is built
constexpr float kCameraZ = -10;
constexpr float kFieldStartX = -0.9f;
constexpr float kFieldZ = -10;
constexpr float kCameraLeadX = 10;  // the flight starts right of the last field
constexpr float kFlightSettleSeconds = 0.5f;
constexpr float kFlightSizeRate = 5;
constexpr float kIdleHintPause = 3;
constexpr float kIdleHintRest = 1;

}  // namespace

// ---- Flow ----------------------------------------------------------------------------------

bool LevelManager::PrepareGame() {
  // Lets go of a boost still active from before and unlocks the other buttons. SetActivatedBoost
  // charges for it only if the status is Playing.
  SetActivatedBoost(nullptr);
  Score = 0;
  stars = 0;
  ItemBehaviour::finishBonusCounter = 0;
  moveID = 0;
  // moveID restarts at 0, so -1 matches no move and the first DrawChocoSpawner of the level really
  // draws.
  resMove = blockCreatedMove = -1;
  // Fields of an earlier start that never went back to the map must not stay in the scene.
  for (auto& f : fieldBoards)
    if (f) cascade::Destroy(f->gameObject());
  fieldBoards.clear();
  transform().Translate({0, -kControllerDrop, 0});
  EnableMap(false);
  // Must come after EnableMap, which clears fieldBoards at its end and would destroy the fields
  // made here.
  if (!LoadLevel()) {
    AbandonLevelStart("level " + std::to_string(currentLevel) + " cannot be played");
    return false;
  }
  SetCurrentSubLevel(1);
  if (ProgressBarScript::Instance) ProgressBarScript::Instance->InitBar();
  const bool timeLevel = levelData->limitType == LIMIT::TIME;
  for (auto& b : InGameBoosts) {
    if (!b) continue;
    // Only the boost that fits the limit is shown: a time level hides ExtraMoves and shows
    // ExtraTime.
    if (b->type == BoostType::ExtraMoves) b->gameObject()->SetActive(!timeLevel);
    if (b->type == BoostType::ExtraTime) b->gameObject()->SetActive(timeLevel);
  }
  OnEnterGame();
  return true;
}

// Needs the fieldBoards and levelData left by LoadLevel. On failure it has already called
// AbandonLevelStart, so the caller only has to stop.
bool LevelManager::GenerateLevel() {
  Vec2 lastPosition{};
  for (size_t k = 0; k < fieldBoards.size(); ++k) {
    FieldBoard* field = fieldBoards[k].get();
    if (!field) continue;
    if (FieldsParent) field->gameObject()->SetParent(FieldsParent.get());
    // Fields stand in a row, kFieldSpacing apart: the first at x = -0.9, the third at twice the
    // spacing minus 0.9.
    field->transform().SetPosition(
        {kFieldSpacing * static_cast<float>(k) + kFieldStartX, 0, kFieldZ});
    std::string error = field->CreateField();
    if (!error.empty()) {
      AbandonLevelStart(error);
      return false;
    }
    lastPosition = field->GetPosition();
  }
  // Without its pieces the board cannot be played: a pool that cannot build them ends the start.
  if (const ObjectPooler* pool = ObjectPooler::Instance) {
    const std::string& why =
        !pool->SettingsError().empty() ? pool->SettingsError() : pool->TemplateError();
    if (!why.empty()) {
      AbandonLevelStart(why);
      return false;
    }
  }
  auto& counters = levelData->TargetCounters;
  // A counter that takes its number from the level and got 0 asks nothing of the player. Empty
  // pointers fail the test and stay in the list, and the order of the rest is kept.
  counters.erase(std::remove_if(counters.begin(), counters.end(),
                                [](const std::shared_ptr<TargetCounter>& c) {
                                  return c && c->targetLevel &&
                                         c->targetLevel->setCount == SetCount::FromLevel &&
                                         c->count == 0;
                                }),
                 counters.end());
  Vec2 offset =
      orientationGameCameraHandle ? orientationGameCameraHandle->offsetFieldPosition : Vec2{};
  // With the last field at x = 20 and no offset the camera starts at x = 30, so the flight to an
  // earlier field passes over the later ones.
  transform().SetPosition(
      {lastPosition.x + kCameraLeadX - offset.x, lastPosition.y - offset.y, kCameraZ});
  // Comes last because it turns pieces already on the board into bonuses, and because it spends
  // boosts, which a start that failed above must not do.
  SetPreBoosts();
  return true;
}

bool LevelManager::LoadLevel() {
  currentLevel = PlayerPrefs::GetInt(kOpenLevelKey);
  // 0 stands for no stored level, and the first level opens.
  if (currentLevel == 0) currentLevel = 1;
  return LoadLevel(currentLevel);
}

bool LevelManager::LoadLevel(int32_t level) {
  levelLoaded = false;
  LevelLoadResult loaded = LoadingManager::LoadForPlay(level);
  // levelData is replaced even when the load fails, so callers must go by the return value.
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
    // Without a template a bare object is made; it gets its FieldBoard below, as does a template
    // that lacks one.
    if (fieldBoardTemplate.empty()) {
      obj = world.CreateObject("FieldBoard");
    } else if (!(obj = Instantiate(fieldBoardTemplate))) {
      Report(Templates::LastError());
      return false;
    }
    FieldBoard* field = obj->GetComponent<FieldBoard>();
    if (!field) field = obj->AddComponent<FieldBoard>();
    field->fieldData = data;
    field->levelFile = loaded.file;
    field->levelField = loaded.field;
    field->fieldIndex = static_cast<int32_t>(k);
    // A 9 by 9 field gets 81 empty entries. The max keeps a negative product from turning into a
    // huge size_t.
    field->squaresArray.assign(static_cast<size_t>(std::max(0, data.maxRows * data.maxCols)), {});
    fieldBoards.emplace_back(field);
  }
  return true;
}

// Flies the camera to the destination and then calls GameStart. While a flight is under way a
// second call ends at once, without moving anything or starting the game.
Routine LevelManager::AnimateField(Vec3 destination, float size) {
  if (animStarted) co_return;
  animStarted = true;
  Camera* camera = GetComponent<Camera>();
  const Vec3 start = transform().position();
  const float distance = Vec2::Distance(start, destination);
  // The flight lasts distance / kFieldFlightSpeed: a distance of 20 at a speed of 10 would take 2
  // seconds. The zero tangents make x start and stop softly, while the height moves evenly.
  const AnimationCurve curve(
      {{0, start.x, 0, 0}, {distance / kFieldFlightSpeed, destination.x, 0, 0}});
  const double startTime = Time::fixedTime;
  for (;;) {
    const float elapsed = static_cast<float>(Time::fixedTime - startTime);
    if (elapsed * kFieldFlightSpeed >= distance) break;
    // The height moves along too, so the fitted framing arrives without a jump at the end.
    const float along = distance > 0 ? elapsed * kFieldFlightSpeed / distance : 1.f;
    transform().localPosition = {curve.Evaluate(elapsed),
                                 Mathf::Lerp(start.y, destination.y, along), 0};
    // Each step closes a share of the remaining gap: at a deltaTime of 0.02 that is 5 * 0.02, a
    // tenth. This only approaches the size, so it is set exactly after the loop.
    if (camera)
      camera->orthographicSize =
          Mathf::Lerp(camera->orthographicSize, size, kFlightSizeRate * Time::deltaTime);
    co_await WaitForFixedUpdate{};
  }
  if (camera) camera->orthographicSize = size;
  // The loop stops without drawing the last step, so the exact end position is set here.
  transform().SetPosition(destination);
  co_await WaitForSeconds(kFlightSettleSeconds);
  // Cleared before GameStart, so a flight asked for from there is not refused.
  animStarted = false;
  GameStart();
}

// Without a field the target is the present position, which makes the flight zero long.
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
  // Only the first field opens the pre-play menu; later ones are reached in mid-level and go on
  // playing at once.
  if (currentSubLevel == 1) {
    MenuReference::Show("PrePlay");
  } else {
    OnSublevelChanged();
    SetGameStatus(GameState::Playing);
  }
}

void LevelManager::ChangeSubLevel() {
  // The number has to rise before the flight ends, since GameStart reads it to tell a later field
  // from the first.
  SetCurrentSubLevel(currentSubLevel + 1);
  StartCoroutine(AnimateField(FieldCameraTarget(), FieldCameraSize()));
}

void LevelManager::EnableMap(bool enable) {
  Camera* camera = GetComponent<Camera>();
  if (camera) camera->orthographicSize = kMapCameraSize;
  if (enable) {
    Vec3 p = transform().position();
    transform().SetPosition({0, p.y, p.z});
    // The marker made by RestartLevel() blocks this branch while it exists. Without that test the
    // reload would enter the map, restart again and never settle.
    if (!RestartLevel::Exists() && DebugSettings.AI && DebugSettings.testLevel > 0) {
      PlayerPrefs::SetInt(kOpenLevelKey, DebugSettings.testLevel);
      RestartLevel();
    }
  } else {
    if (camera) camera->orthographicSize = kBoardCameraSize;
    // DateOfExit keeps its old value until a server time has arrived.
    if (ServerTime::dateReceived) InitScript::DateOfExit = ServerTime::NowText();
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
  // Pieces live in the pool, not under their field: the last level's go back to the pool, or
  // they would stay on the board under the next level's pieces and take its drags.
  if (World::HasCurrent())
    for (Item* piece : World::Current().FindObjectsOfType<Item>()) {
      // Without a pool to take them, switching the pieces off is what gets them off the board.
      if (ObjectPooler* pool = ObjectPooler::Instance)
        pool->PutBack(piece->gameObject());
      else
        piece->gameObject()->SetActive(false);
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
  // The marker must exist before the scene loads, because EnableMap looks for it when the map is
  // entered.
  RestartLevel::Create();
  world.LoadScene(world.activeScene());
}

bool LevelManager::StartTestLevel(int level) {
  if (level < 1) {
    Report("a test start needs a level number of 1 or more, not " + std::to_string(level));
    return false;
  }
  // A controller is created only if there is none. THIS is read again afterwards, as the template
  // may turn out to hold no LevelManager.
  if (!THIS && !Instantiate(kTemplate)) {
    Report(Templates::LastError());
    return false;
  }
  LevelManager* lm = THIS;
  if (!lm) {
    Report(std::string(kTemplate) + ": holds no LevelManager");
    return false;
  }
  // Stored before the status changes, since LoadLevel takes its number from kOpenLevelKey.
  PlayerPrefs::SetInt(kOpenLevelKey, level);
  PlayerPrefs::SetInt(kOpenLevelTestKey, level);
  // Entering the map makes the test start; a controller that has not started does it itself.
  if (lm->started_) lm->SetGameStatus(GameState::Map);
  return true;
}

// With 50 levels, a stored 51 or -1 is reported and gives 1, while 0 gives 1 silently. The stored
// value itself is left alone.
int32_t LevelManager::NewestOpenLevel() {
  const int32_t stored = PlayerPrefs::GetInt(kOpenLevelKey);
  if (stored == 0) return 1;  // nothing opened yet
  const int32_t last = LoadingManager::GetLastLevelNum();
  if (stored >= 1 && stored <= last) return stored;
  Report(PlayerPrefs::StoreDescription() + ": " + kOpenLevelKey + " " + std::to_string(stored) +
         " names no level (there are " + std::to_string(last) + "); level 1 opens");
  return 1;
}

// fn is taken by value, so the coroutine owns it through the wait even if the caller's copy is
// gone.
Routine LevelManager::DelayedCall(float seconds, std::function<void()> fn) {
  co_await WaitForSeconds(seconds);
  fn();
}

// Shows the flow by animating the pieces group by group. A board whose squares all share one
// direction needs no hint, and the routine ends.
Routine LevelManager::IdleDirectionHint() {
  Ref<FieldBoard> field = Field();
  if (!field) co_return;
  std::vector<Vec2> directions;
  for (const Ref<Square>& ref : field->squaresArray) {
    const Square* sq = ref.get();
    if (!sq) continue;
    bool known = std::any_of(directions.begin(), directions.end(),
                             [sq](Vec2 d) { return Square::SameDirection(d, sq->direction); });
    if (!known) directions.push_back(sq->direction);
  }
  if (directions.size() <= 1) co_return;

  // The hint comes back every few seconds while the player thinks: its lists are members that
  // keep their capacity, and the pieces report through a group number, not a shared flag.
  const auto hintOver = [this] {
    // The second condition ends the wait when all moving pieces were destroyed before one could
    // report.
    return hintReported_ == hintGroup_ || std::none_of(hintMoving_.begin(), hintMoving_.end(),
                                                       [](const Ref<Item>& i) { return bool(i); });
  };
  for (;;) {
    co_await WaitForSeconds(kIdleHintPause);
    // The field is held by Ref, so one destroyed during a wait reads as empty here and the round
    // is skipped.
    if (GameStatus == GameState::Playing && !findMatchesStarted && field) {
      // Only the first `used` entries of hintGroups_ belong to this round; those behind are
      // leftovers kept for their memory.
      size_t used = 0;
      for (const Ref<Square>& ref : field->squaresArray) {
        const Square* sq = ref.get();
        Item* item = sq ? sq->GetItem() : nullptr;
        if (!item) continue;
        // Pieces are grouped by the first square of their square's group; squares without a group
        // all share the null key.
        Square* key = sq->squaresGroup.empty() ? nullptr : sq->squaresGroup.front().get();
        size_t g = 0;
        while (g < used && hintGroups_[g].key != key) ++g;
        if (g == used) {
          // Grows only when every slot is taken: with 3 slots kept and 2 in use, a new group
          // overwrites the third.
          if (used == hintGroups_.size()) hintGroups_.emplace_back();
          HintGroup& fresh = hintGroups_[used++];
          fresh.key = key;
          fresh.highest = sq->orderInSequence;
          fresh.items.clear();
        }
        hintGroups_[g].highest = std::max(hintGroups_[g].highest, sq->orderInSequence);
        hintGroups_[g].items.emplace_back(item);
      }
      // Highest first, ties in board order (an insertion sort: a handful of groups, no buffer).
      hintOrder_.clear();
      for (size_t g = 0; g < used; ++g) {
        size_t at = hintOrder_.size();
        hintOrder_.push_back(g);
        // Groups with highest 2, 5, 5 end up in the order 1, 2, 0; the strict comparison leaves
        // the two equal ones as they were.
        for (; at > 0 && hintGroups_[hintOrder_[at - 1]].highest < hintGroups_[g].highest; --at)
          hintOrder_[at] = hintOrder_[at - 1];
        hintOrder_[at] = g;
      }
      for (size_t g : hintOrder_) {
        // A late report from group 7 cannot end the wait for group 8, and the max below keeps
        // hintReported_ from falling back.
        const int32_t group = ++hintGroup_;
        hintMoving_.clear();
        for (const Ref<Item>& item : hintGroups_[g].items) {
          if (!item || item->destroying) continue;
          hintMoving_.push_back(item);
          // The callback holds just the number and goes through THIS, because the controller may
          // be gone when the animation ends.
          item->DirectionAnimation([group] {
            if (THIS) THIS->hintReported_ = std::max(THIS->hintReported_, group);
          });
        }
        if (hintMoving_.empty() || hintReported_ == group) continue;
        co_await WaitUntil(hintOver);
      }
      hintMoving_.clear();
    }
    // With the pause at the top, rounds lie at least 4 seconds apart, plus the time the animations
    // take.
    co_await WaitForSeconds(kIdleHintRest);
  }
}

}  // namespace cascade
