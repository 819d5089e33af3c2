// The session controller: start-up, entry actions, the level start, the camera flight, restart,
// the input watchdog and the pointer rules.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameComponents.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "boosts/BoostIcon.h"
#include "core/LevelManager.h"
#include "core/RestartLevel.h"
#include "economy/InitScript.h"
#include "economy/ServerTime.h"
#include "items/Item.h"
#include "level/CrosssceneData.h"
#include "level/LevelData.h"
#include "level/LevelTestData.h"
#include "matching/AI.h"
#include "menus/AnimationEventManager.h"
#include "menus/MenuReference.h"
#include "platform/Analytics.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"
#include "platform/PlayerPrefs.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace cascade {
namespace {

using nlohmann::json;

// The single-frame step, a sixtieth of a second. Tests that need something to happen in exactly
// one frame pass it to world.Frame.
constexpr double kDt = 1.0 / 60;

/// Counts the firings of one session event while it lives.
class EventCount {
 public:
  // The handler is registered under this object as owner. The destructor removes it by that key,
  // because the session events are static and would otherwise call into a counter that no longer
  // exists.
  explicit EventCount(GameStateEvents& e) : event_(e) {
    event_.Subscribe([this] { ++count; }, this);
  }
  ~EventCount() { event_.UnsubscribeOwner(this); }
  int count = 0;

 private:
  GameStateEvents& event_;
};

/// A level of `fields` fields of 3 x 3 floor cells.
json Level(int fields) {
  json level = test::MiniLevel(3, 3);
  // A 3 x 3 field seldom holds a move; these tests are not about the reshuffle that follows.
  level["levelData"]["fields"][0]["noRegenLevel"] = true;
  // Copied after noRegenLevel is set, so the added fields carry the flag too. Holding a value
  // rather than a reference also keeps it valid while push_back grows the array it came from.
  json field = level["levelData"]["fields"][0];
  for (int i = 1; i < fields; ++i) level["levelData"]["fields"].push_back(field);
  return level;
}

// Runs the real controller in a fresh world for each test. Much of the state a session touches is
// static and outlives a test, so SetUp has to put it back to known values before a scene starts.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemory();
    Time::Reset();
    Input::Reset();
    Input::Install();
    Physics2D::Install();
    Tweens::Install();
    RegisterGameComponents();
    Templates::ClearCache();
    Analytics::ClearRecent();
    CrosssceneData::passLevelCounter = 0;
    CrosssceneData::win = false;
    // Tests count down from these five lives: one level start is expected to leave four.
    InitScript::lifes = 5;
    // Zero switches the rating offer off, so it does not get in the way of tests about other map
    // entries.
    InitScript::ShowRateEvery = 0;
    InitScript::rateShown = 0;
    AI::searchesStarted = 0;
    MenuReference::shown.clear();
    // Collects the messages above trace level, so that tests can require silence or look for a
    // word in the last message. The previous sink is kept for TearDown.
    previousSink_ = Log::SetSink([this](const LogEntry& entry) {
      if (entry.level == LogLevel::Trace) return;  // developer traces report nothing
      const std::string& m = entry.message;
      log.push_back(m);
    });
    // Whatever scene name is asked for, loading it means instantiating the controller's template.
    // A failed instantiation returns false, which makes LoadSceneNow fail in StartScene.
    world.SetSceneLoader(
        [](World&, const std::string&) { return Instantiate(LevelManager::kTemplate) != nullptr; });
    // Levels 1 and 3 get one field and level 2 gets two. Tests rely on this to tell which level
    // was loaded, and on level 99 having no file here.
    for (int n = 1; n <= 3; ++n) test::WriteLevel(root, n, Level(n == 2 ? 2 : 1));
  }
  void TearDown() override {
    // The sink's lambda captures this fixture, so it has to be gone before the fixture is
    // destroyed.
    Log::SetSink(std::move(previousSink_));
    // A static reference to a piece of this test's world; it is dropped so that the next test does
    // not start with a piece in use.
    Item::usedItem.reset();
  }

  /// Loads the game scene and runs its first frame (the controller enters the map).
  void StartScene() {
    // A failing ASSERT leaves only this helper, not the calling test, which then runs on and may
    // meet a null controller in lm().
    ASSERT_TRUE(world.LoadSceneNow("game")) << Templates::LastError();
    world.Frame(kDt);
    ASSERT_NE(LevelManager::THIS, nullptr);
  }
  LevelManager& lm() { return *LevelManager::THIS; }

  /// Gives the fields a moment to settle their start boards, stands in for them when they do
  /// not, then runs until play starts.
  bool PlayUntilPlaying() {
    SettleBoard();
    return world.StepUntil([] { return LevelManager::GetGameStatus() == GameState::Playing; }, 10);
  }
  /// The level start has begun: loading, or (once the field settled at the end of the frame)
  /// waiting for the level-start popup.
  bool Starting() const {
    GameState s = LevelManager::GetGameStatus();
    return s == GameState::PrepareGame || s == GameState::WaitForPopup;
  }
  void SettleBoard() {
    // Waits up to a second for the fields to leave PrepareGame by themselves. If they are still
    // there afterwards, the next line writes WaitForPopup in their place, so a test does not
    // depend on the start board settling.
    world.StepUntil([] { return LevelManager::GetGameStatus() != GameState::PrepareGame; }, 1);
    if (lm().gameStatus() == GameState::PrepareGame) lm().SetGameStatus(GameState::WaitForPopup);
  }
  int Shown(const std::string& popup) const {
    // Counts since SetUp cleared the list, so within one test the number accumulates: a second
    // opening of the same popup is checked as 2, not 1.
    return static_cast<int>(
        std::count(MenuReference::shown.begin(), MenuReference::shown.end(), popup));
  }

  // Members are destroyed in reverse order, so the world goes while the data root still exists.
  // The log goes before the world, which works because TearDown has already detached the sink that
  // writes to it.
  test::TempDataRoot root;
  World world;
  std::vector<std::string> log;
  Log::Sink previousSink_;
};

TEST_F(SessionTest, StartUpShowsTheMapWithReleaseSettings) {
  // Subscribed before the scene starts, because the map is entered during the controller's first
  // frame and a later counter would miss it.
  EventCount mapShown(LevelManager::OnMapState);
  StartScene();
  EXPECT_EQ(lm().gameStatus(), GameState::Map);
  EXPECT_EQ(mapShown.count, 1);
  EXPECT_TRUE(lm().LevelsMap->activeSelf());
  EXPECT_FALSE(lm().Level->activeSelf());
  EXPECT_FALSE(lm().DebugSettings.enableHotkeys);
  EXPECT_FALSE(lm().DebugSettings.AI);
  EXPECT_FALSE(lm().AdditionalSettings.StripedStopByUndestroyable);
  EXPECT_EQ(Tweens::Capacity(), 800);
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SessionTest, BadSettingsFilesAreReportedAndDefaultsKept) {
  struct Case {
    const char* file;
    const char* text;
    const char* field;
  };
  // One kind of mistake per case: a wrong type, an unknown key name, a value out of range, an
  // unknown field and a root that is not an object. Three cases also hold a valid value, such as
  // winRewardAmount 5, which must still end up as its default: one bad field rejects the whole
  // file.
  const Case cases[] = {
      {"Scriptable/AdditionalSettings.json", R"({"StripedStopByUndestroyable": "yes"})",
       "StripedStopByUndestroyable"},
      {"Scriptable/DebugSettings.json", R"({"enableHotkeys": true, "Win": "NoSuchKey"})", "Win"},
      {"Scriptable/DebugSettings.json", R"({"AI": true, "TimeScaleUI": -1})", "TimeScaleUI"},
      {"Scriptable/WinReward.json", R"({"winRewardAmount": 5, "gems": 1})", "gems"},
      {"Scriptable/WinReward.json", R"([1, 2])", "expected an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Lives for one iteration, so the next case meets only its own broken file. The check for
    // exactly one log entry depends on that.
    test::TempDataRoot over;
    over.Write(c.file, std::string(c.text));
    log.clear();
    // Loading the scene again builds a new controller, which reads the settings files anew for
    // this case.
    StartScene();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(c.file), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(c.field), std::string::npos) << log[0];
    EXPECT_FALSE(lm().AdditionalSettings.StripedStopByUndestroyable);
    EXPECT_FALSE(lm().DebugSettings.enableHotkeys) << "a broken file never enables developer keys";
    EXPECT_FALSE(lm().DebugSettings.AI);
    EXPECT_EQ(lm().winRewardAmount, 0);
  }
}

TEST_F(SessionTest, PlayFromTheMapReachesPlayingOnTheFirstField) {
  StartScene();
  EventCount entered(LevelManager::OnEnterGame), loaded(LevelManager::OnLevelLoaded),
      tutorial(LevelManager::OnWaitForTutorial), changed(LevelManager::OnSublevelChanged);
  PlayerPrefs::SetInt("OpenLevel", 3);
  // A level with a block target counted from a board that has no such block: dropped.
  root.Write("Levels/Targets/TargetLevel3.json",
             test::TargetList({test::TargetEntry(0, 1, "star"), test::TargetEntry(4, 0, "solid")}));
  BoostIcon* extraMoves = world.CreateObject("ExtraMoves")->AddComponent<BoostIcon>();
  extraMoves->type = BoostType::ExtraMoves;
  // The two icons start out the wrong way round, extra moves hidden and extra time shown. The
  // level start therefore has to change both, and neither check can pass by accident.
  extraMoves->gameObject()->SetActive(false);
  BoostIcon* extraTime = world.CreateObject("ExtraTime")->AddComponent<BoostIcon>();
  extraTime->type = BoostType::ExtraTime;
  lm().InGameBoosts = {extraMoves, extraTime};
  AnimationEventManager::StartGame();
  EXPECT_EQ(InitScript::lifes, 4);
  EXPECT_EQ(lm().gameStatus(), GameState::PrepareGame);
  EXPECT_EQ(lm().currentLevel, 3);
  ASSERT_EQ(lm().GetLastSubLevel(), 1);
  EXPECT_TRUE(lm().levelLoaded);
  EXPECT_EQ(entered.count, 1);
  EXPECT_EQ(loaded.count, 1);
  EXPECT_EQ(CrosssceneData::passLevelCounter, 1);
  EXPECT_EQ(AI::searchesStarted, 1);
  EXPECT_FALSE(lm().LevelsMap->activeSelf());
  EXPECT_TRUE(lm().Level->activeSelf());
  EXPECT_EQ(lm().Field()->gameObject()->parent(), lm().FieldsParent.get());
  // Two targets were written for level 3. The one for blocks is dropped because the board has
  // none, which leaves the star target at index 0.
  ASSERT_EQ(lm().levelData->TargetCounters.size(), 1u);
  EXPECT_TRUE(lm().levelData->TargetCounters[0]->IsTargetStars());
  EXPECT_TRUE(extraMoves->gameObject()->activeSelf()) << "a moves level shows extra moves";
  EXPECT_FALSE(extraTime->gameObject()->activeSelf());

  ASSERT_TRUE(PlayUntilPlaying());
  EXPECT_EQ(Shown("PrePlay"), 1);
  EXPECT_EQ(tutorial.count, 1);
  // The first flight leads to the starting field, which does not count as a change of field.
  EXPECT_EQ(changed.count, 0);
  EXPECT_EQ(AI::searchesStarted, 2);
  // The flight ends on the framing of the first field (tests/gui checks the framing itself).
  Vec3 field = lm().FieldCameraTarget();
  Vec3 camera = lm().transform().position();
  EXPECT_NEAR(camera.x, field.x, 1e-4);
  EXPECT_NEAR(camera.y, field.y, 1e-4);

  // Writing the same state runs its entry again: another search starts.
  lm().SetGameStatus(GameState::Playing);
  // Two searches had started by the time play began, and each of these two writes adds one, which
  // gives the 4 checked next.
  lm().SetGameStatus(GameState::Playing);
  EXPECT_EQ(AI::searchesStarted, 4);

  // No life, no level: the life shop opens instead.
  InitScript::lifes = 0;
  // Going back to the map first lets the check below show that StartGame without a life leaves the
  // state alone.
  lm().SetGameStatus(GameState::Map);
  AnimationEventManager::StartGame();
  EXPECT_EQ(lm().gameStatus(), GameState::Map);
  EXPECT_EQ(Shown("LiveShop"), 1);
  EXPECT_EQ(lm().GetLastSubLevel(), 0) << "the map destroys the fields";
}

// The life timer is accounted at the moment of entering, not at the moment the time was fetched.
TEST_F(SessionTest, EnteringALevelAccountsTheLifeTimerAtTheServersTimeNow) {
  StartScene();
  ServerTime::Reset();
  ServerTime::serverTime = 1'714'564'800;  // 2024-05-01 12:00:00
  ServerTime::dateReceived = true;
  // Half-second steps pass 100 by less than a second, which a stamp in whole seconds does not
  // show: 12:00:00 plus 100 s gives 12:01:40. A stamp taken from the fetched time alone would
  // still read 12:00:00.
  world.StepUntil([] { return Time::unscaledTime >= 100; }, 120, 0.5);
  PlayerPrefs::SetInt("OpenLevel", 1);
  AnimationEventManager::StartGame();
  EXPECT_EQ(InitScript::DateOfExit, "2024-05-01 12:01:40");
  // The server time is static, so it is cleared for the tests that follow.
  ServerTime::Reset();
}

TEST_F(SessionTest, SubLevelsFlyOnAndTheLastFieldStays) {
  StartScene();
  EventCount changed(LevelManager::OnSublevelChanged);
  ASSERT_TRUE(LevelManager::StartTestLevel(2));
  SettleBoard();
  ASSERT_EQ(lm().GetLastSubLevel(), 2);
  EXPECT_TRUE(lm().animStarted);
  // The second field settles while the camera flies: its flight is dropped.
  lm().SetGameStatus(GameState::WaitForPopup);
  ASSERT_TRUE(
      world.StepUntil([] { return LevelManager::GetGameStatus() == GameState::Playing; }, 5));
  // WaitForPopup was entered again during the flight, yet the popup opened once: a second flight
  // would have ended in a second popup.
  EXPECT_EQ(Shown("PrePlay"), 1);
  EXPECT_EQ(lm().CurrentSubLevel(), 1);

  // Moves on from field 1 to field 2. CurrentSubLevel counts from 1 while currentSublevelIndex
  // counts from 0, hence 2 and 1 for the same field.
  lm().SetGameStatus(GameState::ChangeSubLevel);
  EXPECT_EQ(lm().CurrentSubLevel(), 2);
  EXPECT_EQ(lm().levelData->currentSublevelIndex, 1);
  EXPECT_TRUE(lm().animStarted);
  ASSERT_TRUE(
      world.StepUntil([] { return LevelManager::GetGameStatus() == GameState::Playing; }, 5));
  EXPECT_EQ(changed.count, 1);
  EXPECT_NEAR(lm().transform().position().x, lm().Field()->GetPosition().x, 1e-4);

  // There is no third field, so the number stays at 2. With no flight to end, nothing leads back
  // to Playing, and three seconds later the state is still ChangeSubLevel and the event count
  // still 1.
  lm().SetGameStatus(GameState::ChangeSubLevel);
  EXPECT_EQ(lm().CurrentSubLevel(), 2);
  EXPECT_FALSE(lm().animStarted) << "no flight from the last field";
  world.Step(3);
  EXPECT_EQ(changed.count, 1);
  EXPECT_EQ(lm().gameStatus(), GameState::ChangeSubLevel);
}

TEST_F(SessionTest, OpenLevelTestSkipsTheMap) {
  // The two values differ to show their roles: a set OpenLevelTest asks for the direct start,
  // while OpenLevel names the level. Level 2 is loaded, recognisable by its two fields.
  PlayerPrefs::SetInt("OpenLevelTest", 3);
  PlayerPrefs::SetInt("OpenLevel", 2);
  EventCount mapShown(LevelManager::OnMapState);
  StartScene();
  EXPECT_TRUE(Starting());
  EXPECT_EQ(lm().currentLevel, 2);
  EXPECT_EQ(lm().GetLastSubLevel(), 2);
  EXPECT_EQ(mapShown.count, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevelTest"), 0);
  // The marker is not just cleared but saved at once, so a later run does not find the old test
  // start in the stored preferences.
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());

  // Kept while testing by play.
  lm().testByPlay = true;
  PlayerPrefs::SetInt("OpenLevelTest", 3);
  lm().SetGameStatus(GameState::Map);
  EXPECT_EQ(lm().gameStatus(), GameState::PrepareGame);
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevelTest"), 3);
}

TEST_F(SessionTest, ALevelThatCannotLoadLeavesThePlayerOnTheMap) {
  StartScene();
  // Counting starts after the ordinary map entry of StartScene, so the single event expected below
  // belongs to the failed start falling back to the map.
  EventCount mapShown(LevelManager::OnMapState);
  // Also while testing by play, where the test start would otherwise be tried forever.
  lm().testByPlay = true;
  PlayerPrefs::SetInt("OpenLevelTest", 99);
  PlayerPrefs::SetInt("OpenLevel", 99);
  lm().SetGameStatus(GameState::Map);
  EXPECT_EQ(lm().gameStatus(), GameState::Map);
  EXPECT_EQ(mapShown.count, 1);
  EXPECT_EQ(lm().GetLastSubLevel(), 0);
  EXPECT_FALSE(lm().levelLoaded);
  EXPECT_TRUE(lm().LevelsMap->activeSelf());
  ASSERT_FALSE(log.empty());
  // The last message has to name the level number, so that a missing level can be found from the
  // log.
  EXPECT_NE(log.back().find("99"), std::string::npos) << log.back();
}

TEST_F(SessionTest, LoadLevelOnTheMapLoadsOnlyTheRecord) {
  StartScene();
  // The state is still Map here, so the level's data is read but no field is built: level 2 has
  // two fields, yet GetLastSubLevel stays 0.
  ASSERT_TRUE(lm().LoadLevel(2));
  ASSERT_NE(lm().levelData, nullptr);
  EXPECT_EQ(lm().levelData->levelNum, 2);
  EXPECT_EQ(lm().GetLastSubLevel(), 0);
}

TEST_F(SessionTest, RatingIsOfferedOnEveryNthStartUntilRated) {
  struct Case {
    int started, every, rated;
    bool offered;
  };
  // The offer needs a start count above zero that divides evenly: 3 and 6 match every 3, while 4
  // leaves 1. Zero starts offer nothing although 0 is a multiple of 1, an interval of 0 means
  // never, and a game already rated is not asked again.
  const Case cases[] = {{0, 1, 0, false}, {3, 3, 0, true},  {6, 3, 0, true},
                        {4, 3, 0, false}, {3, 0, 0, false}, {3, 3, 1, false}};
  StartScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.started << " started, every " << c.every);
    CrosssceneData::passLevelCounter = c.started;
    InitScript::ShowRateEvery = c.every;
    PlayerPrefs::SetInt("Rated", c.rated);
    InitScript::rateShown = 0;
    // Writing Map while already on the map runs the entry again, so each row gets its own chance
    // at the offer.
    lm().SetGameStatus(GameState::Map);
    EXPECT_EQ(InitScript::rateShown, c.offered ? 1 : 0);
  }
}

TEST_F(SessionTest, RestartReloadsTheSceneShowsTheMapAndStartsTheLevel) {
  StartScene();
  EventCount mapShown(LevelManager::OnMapState);
  PlayerPrefs::SetInt("OpenLevel", 1);
  PlayerPrefs::SetInt("OpenLevelTest", 2);  // the marker wins over a test start
  // A new controller may be given the address of the old one, so sessions are told apart by serial
  // number instead of by pointer.
  const uint64_t before = LevelManager::SessionSerial();
  lm().RestartLevel();
  EXPECT_TRUE(RestartLevel::Exists());
  world.Frame(kDt);  // the reload happens at the end of this frame
  ASSERT_NE(LevelManager::THIS, nullptr);
  EXPECT_NE(LevelManager::SessionSerial(), before);
  world.Step(0.1);
  // The map is entered once on the way, and the marker then starts level 1 from there. That costs
  // a life like any other start, 5 to 4, and uses the marker up.
  EXPECT_EQ(mapShown.count, 1);
  EXPECT_TRUE(Starting());
  EXPECT_EQ(lm().currentLevel, 1);
  EXPECT_EQ(InitScript::lifes, 4);
  EXPECT_FALSE(RestartLevel::Exists());
  EXPECT_EQ(std::count(log.begin(), log.end(), "restart"), 1);
}

TEST_F(SessionTest, RestartWithoutASceneLeavesNoMarker) {
  // This creates a controller without loading a scene, so the restart has nothing to reload. A
  // marker left behind would start a level at some later, unrelated map entry.
  ASSERT_TRUE(LevelManager::StartTestLevel(1));
  world.Frame(kDt);
  lm().RestartLevel();
  EXPECT_FALSE(RestartLevel::Exists());
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("no scene"), std::string::npos) << log.back();
}

TEST_F(SessionTest, WatchdogUnblocksInputThreeSecondsAfterTheLastBlockOfAMove) {
  StartScene();
  Item::usedItem = world.CreateObject("piece")->AddComponent<Item>();
  // The checks bracket the three-second limit: still blocked at 2.9 s, free at 3.1 s.
  lm().SetDragBlocked(true);
  world.Step(2.9);
  EXPECT_TRUE(lm().DragBlocked());
  EXPECT_TRUE(Item::usedItem) << "blocking keeps the piece in use";
  world.Step(0.2);
  EXPECT_FALSE(lm().DragBlocked());
  EXPECT_FALSE(Item::usedItem) << "unblocking frees the piece in use";

  // A new move makes older watchdogs harmless; the newest one still unblocks.
  lm().SetDragBlocked(true);
  world.Step(1);
  // The first watchdog is due at 3 s and the second, started at 1 s, at 4 s. At 3.1 s input is
  // still blocked, because the first one belongs to an earlier moveID; at 4.1 s the second has
  // released it.
  lm().moveID += 1;
  lm().SetDragBlocked(true);
  world.Step(2.1);
  EXPECT_TRUE(lm().DragBlocked());
  world.Step(1);
  EXPECT_FALSE(lm().DragBlocked());
}

TEST_F(SessionTest, PressesFollowTheTutorialLockTheInputBlockAndTapBoosts) {
  StartScene();
  lm().SetGameStatus(GameState::Playing);
  EventCount touched(LevelManager::OnStartPlay);

  SceneObject* squareObj = world.CreateObject("square");
  Square* square = squareObj->AddComponent<Square>();
  SceneObject* pieceObj = world.CreateObject("piece", squareObj);
  pieceObj->layer = LayerMask::NameToLayer("Item");
  pieceObj->AddComponent<BoxCollider2D>();
  Item* piece = pieceObj->AddComponent<Item>();
  piece->square = square;
  // The piece is a child of the square and moves with it, so its collider lies under the point (1,
  // 2) used for the presses.
  squareObj->transform().SetPosition({1, 2, 0});
  Camera* camera = lm().GetComponent<Camera>();
  // Worked out once for all presses, so it holds only while the camera stays where it is.
  const Vec2 screen = camera->WorldToScreenPoint({1, 2});
  // Feeding the pointer changes nothing by itself; the frame that follows lets the controller
  // react to it.
  auto press = [&] {
    Input::FeedPointerDown(screen);
    world.Frame(kDt);
  };
  auto release = [&] {
    Input::FeedPointerUp(screen);
    world.Frame(kDt);
  };

  lm().tutorialTime = true;
  press();
  EXPECT_EQ(touched.count, 0) << "only tutorial pieces react while a tutorial shows";
  EXPECT_FALSE(piece->dragThis);
  EXPECT_TRUE(lm().tutorialTime);
  // The touched piece is remembered even when the tutorial keeps it from reacting.
  EXPECT_EQ(lm().lastTouchedItem.get(), piece);
  release();

  piece->tutorialUsableItem = true;
  press();
  EXPECT_EQ(touched.count, 1);
  // Pressing a piece the tutorial allows ends the tutorial lock, so later presses are no longer
  // restricted by it.
  EXPECT_FALSE(lm().tutorialTime);
  EXPECT_TRUE(piece->dragThis);
  EXPECT_NEAR(piece->mousePos.x, 1, 0.01);
  EXPECT_NEAR(piece->mousePos.y, 2, 0.01);
  // Stands in for a drag to the right, so that the release has a direction to clear.
  piece->switchDirection = {1, 0, 0};
  release();
  EXPECT_FALSE(piece->dragThis);
  EXPECT_EQ(piece->switchDirection, Vec3());

  // Written to the field directly, because SetDragBlocked would also start its watchdog and, on
  // unblocking, free the piece in use.
  lm().dragBlocked = true;
  press();
  release();
  EXPECT_EQ(touched.count, 1) << "no press while input is blocked";
  lm().dragBlocked = false;

  // A tap boost takes the tap on a plain piece; a multicolour piece is dragged and keeps it.
  BoostIcon* bomb = world.CreateObject("bomb")->AddComponent<BoostIcon>();
  bomb->type = BoostType::Bomb;
  lm().SetActivatedBoost(bomb);
  piece->currentType = ItemsTypes::MULTICOLOR;
  press();
  release();
  EXPECT_EQ(lm().ActivatedBoost(), bomb);
  piece->currentType = ItemsTypes::NONE;
  press();
  EXPECT_FALSE(piece->dragThis);
  EXPECT_NE(lm().ActivatedBoost(), bomb);
  // Spending the boost does not leave a null pointer: callers get an icon of type None and can
  // read its type without a check.
  EXPECT_EQ(lm().ActivatedBoost()->type, BoostType::None) << "the empty icon stands for none";
}

TEST_F(SessionTest, DeveloperKeysOnlyWithHotkeysEnabled) {
  // Has to be written before StartScene, since the settings are read when the controller starts.
  root.Write("Scriptable/DebugSettings.json",
             json::parse(R"({"enableHotkeys": true, "TimeScaleItems": 2, "TimeScaleUI": 1})"));
  StartScene();
  ASSERT_TRUE(LevelManager::StartTestLevel(1));
  ASSERT_TRUE(PlayUntilPlaying());
  world.Frame(kDt);
  EXPECT_FLOAT_EQ(Time::timeScale, 2);

  Input::FeedKeyDown(KeyCode::L);
  world.Frame(kDt);
  // Released after the frame that handled it, so the key is not still down when the next one is
  // tested.
  Input::FeedKeyUp(KeyCode::L);
  EXPECT_EQ(lm().levelData->limit, 1);

  Input::FeedKeyDown(KeyCode::W);
  world.Frame(kDt);
  Input::FeedKeyUp(KeyCode::W);
  EXPECT_EQ(lm().gameStatus(), GameState::PreWinAnimations);
  ASSERT_TRUE(world.StepUntil([&] { return lm().gameStatus() == GameState::Win; }, 10, kDt))
      << "the bonus phase ends in the win";
  EXPECT_GE(lm().stars, 1);
  EXPECT_EQ(Shown("MenuComplete"), 1);
  // The two time scales differ on purpose of the check: 2 from TimeScaleItems during play, back to
  // 1 from TimeScaleUI once the win is reached.
  EXPECT_FLOAT_EQ(Time::timeScale, 1);
  auto events = Analytics::Recent();
  // The index size() - 2 below is unsigned and would wrap round with fewer than two events, so
  // this check has to stop the test first.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], (AnalyticsEvent{"SUCCESS", "LEVEL", 1}));
  EXPECT_EQ(events.back(), (AnalyticsEvent{"END", "LEVEL", 1}));
}

TEST_F(SessionTest, DeveloperKeysAreOffInRelease) {
  StartScene();
  ASSERT_TRUE(LevelManager::StartTestLevel(1));
  ASSERT_TRUE(PlayUntilPlaying());
  // Both keys go down during play, the same state in which they work when hotkeys are enabled, so
  // only the setting can make the difference.
  Input::FeedKeyDown(KeyCode::W);
  Input::FeedKeyDown(KeyCode::L);
  world.Step(0.1);
  EXPECT_EQ(lm().gameStatus(), GameState::Playing);
  EXPECT_NE(lm().levelData->limit, 1);
}

TEST_F(SessionTest, StartTestLevelWorksWithoutAGameScene) {
  ASSERT_TRUE(LevelManager::StartTestLevel(3));
  world.Frame(kDt);  // the new controller starts, and with it the level
  EXPECT_TRUE(Starting());
  ASSERT_TRUE(PlayUntilPlaying());
  EXPECT_EQ(lm().currentLevel, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevelTest"), 0);
  // Level numbers start at 1, so 0 is refused through the return value.
  EXPECT_FALSE(LevelManager::StartTestLevel(0));
}

TEST_F(SessionTest, FailureAndBombFailureOfferTheContinueAfterTheirDelays) {
  StartScene();
  ASSERT_TRUE(LevelManager::StartTestLevel(1));
  ASSERT_TRUE(PlayUntilPlaying());
  EventCount lost(LevelManager::OnLose);
  lm().FailedWord = world.CreateObject("FailedWord");
  // Hidden by hand, so that its becoming active can only come from the failure sequence.
  lm().FailedWord->SetActive(false);
  lm().SetGameStatus(GameState::PreFailed);
  // The steps add up from the failure: 0.9 s and 1.1 s bracket the word's delay of one second, 2.9
  // s and 3.1 s the offer's delay of three.
  world.Step(0.9);
  EXPECT_FALSE(lm().FailedWord->activeSelf());
  world.Step(0.2);
  EXPECT_TRUE(lm().FailedWord->activeSelf());
  world.Step(1.8);
  EXPECT_EQ(Shown("PreFailed"), 0);
  world.Step(0.2);
  EXPECT_EQ(Shown("PreFailed"), 1);
  EXPECT_EQ(lm().gameStatus(), GameState::GameOver) << "the continue offer is refused for now";
  EXPECT_EQ(Shown("MenuFailed"), 1);
  EXPECT_EQ(lost.count, 1);

  // The bomb failure has a shorter delay, between 0.25 s and 0.35 s. The popup count goes on from
  // the 1 left by the first failure.
  lm().SetGameStatus(GameState::BombFailed);
  world.Step(0.25);
  EXPECT_EQ(Shown("PreFailed"), 1);
  world.Step(0.1);
  EXPECT_EQ(Shown("PreFailed"), 2);
}

TEST_F(SessionTest, ChocolateGroupsNeverShareAKey) {
  StartScene();
  EXPECT_EQ(lm().SubScribeChocoSpread(), "1");
  EXPECT_EQ(lm().SubScribeChocoSpread(), "2");
  EXPECT_EQ(lm().SubScribeChocoSpread(), "3");
  lm().UnSubScribeChocoSpread("1");
  // After "1" has gone, two groups remain, so a key made from their number plus one would be "3"
  // again. The entry placed here would reveal such a reuse by a changed size.
  lm().IfanythrivingBlock["3"].emplace_back(nullptr);
  EXPECT_EQ(lm().SubScribeChocoSpread(), "4") << "\"3\" is still in use";
  EXPECT_EQ(lm().IfanythrivingBlock["3"].size(), 1u);
  // The draw is among the live groups, so a spawner that went away never wins a move.
  std::set<int32_t> drawn;
  // With three live groups drawn evenly, the chance that 60 draws miss one of them is below one in
  // a billion, so the exact set can be compared.
  for (int i = 0; i < 60; ++i) {
    lm().GenerateRandom();
    drawn.insert(lm().Getint());
  }
  EXPECT_EQ(drawn, (std::set<int32_t>{2, 3, 4}));
}

}  // namespace
}  // namespace cascade
