// The level map: stored stars and the lock rule, completing levels, the character's place and
// walk, taps on markers, the events the economy hears, and the dragged camera.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameComponents.h"
#include "core/LevelManager.h"
#include "economy/InitScript.h"
#include "level/CrosssceneData.h"
#include "level/LoadingManager.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/PreferenceMapProgressManager.h"
#include "map/WaypointsMover.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {
namespace {

// The tests put star counts into the preferences and the win flag into CrosssceneData, then build
// or reset a map from its template and step a World by hand. Pointer input is fed in screen
// pixels, and the results are read back from the markers, the character's transform, the camera,
// the preferences and the map's static events. Much of this state is static and outlives a test,
// so the fixture sets it afresh before each one. Stars and flags have to be in place before the
// map is built or reset, because that is when the character's starting place and its walk are
// decided.
constexpr double kDt = 1.0 / 60;
constexpr float kNear = 1e-3f;

// Writes straight to the preferences instead of through the progress manager, so a test can plant
// counts a level can't earn, such as 9 or -4. A count of 0 still creates the key.
void StoreStars(std::initializer_list<std::pair<int, int>> stars) {
  for (auto [level, count] : stars)
    PlayerPrefs::SetInt(PreferenceMapProgressManager::StarsKey(level), count);
}

// Compares x and y separately and ignores z, so the camera at z -10 can be checked against a point
// on the map.
bool Near(Vec3 a, Vec3 b) {
  return std::abs(a.x - b.x) < kNear && std::abs(a.y - b.y) < kNear;
}

/// What the map's events said, in order: "selected 3", "reached 5", "walked".
class MapEvents {
 public:
  // Subscribes with this object as the owner, which is the handle the destructor uses to remove
  // the three handlers. Create it before Build when events raised during building matter too.
  MapEvents() {
    LevelsMap::LevelSelected.Subscribe(
        [this](LevelsMap*, const LevelReachedEventArgs& e) {
          said.push_back("selected " + std::to_string(e.Number()));
        },
        this);
    LevelsMap::LevelReached.Subscribe(
        [this](LevelsMap*, const LevelReachedEventArgs& e) {
          said.push_back("reached " + std::to_string(e.Number()));
        },
        this);
    // This event carries no level number. It follows "reached" after a walk, while a teleporting
    // character gives "reached" alone.
    LevelsMap::OnLevelReached.Subscribe([this] { said.push_back("walked"); }, this);
  }
  // The events are static and the handlers capture this object, so a handler left behind would
  // write into a destroyed vector when the next test raises the event.
  ~MapEvents() {
    LevelsMap::LevelSelected.UnsubscribeOwner(this);
    LevelsMap::LevelReached.UnsubscribeOwner(this);
    LevelsMap::OnLevelReached.UnsubscribeOwner(this);
  }
  std::vector<std::string> said;
};

class LevelsMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoots_ = Resources::Roots();
    Resources::SetRoots({CASCADE_TEST_DATA});
    PlayerPrefs::UseMemory();
    Time::Reset();
    Input::Reset();
    Input::Install();
    Physics2D::Install();
    RegisterGameComponents();
    // Null brings back the storage that reads the preferences, which StoreStars relies on.
    LevelsMap::OverrideMapProgressManager(nullptr);
    CrosssceneData::win = false;
    CrosssceneData::openNextLevel = false;
    SceneObject* o = world.CreateObject("Main Camera");
    o->transform().SetPosition({0, 0, -10});
    camera = o->AddComponent<Camera>();
    // This is half the height of the view: a camera at y 0 shows y -5.3 to 5.3.
    camera->orthographicSize = 5.3f;
    // It shares the object with the Camera, so a move made through mapCamera is read back from
    // camera->transform().
    mapCamera = o->AddComponent<MapCamera>();
  }
  // The progress manager override and the resource roots are static. Without this, a test's own
  // recorder or the test data folder would stay in force for whatever runs next in the process.
  void TearDown() override {
    LevelsMap::OverrideMapProgressManager(nullptr);
    CrosssceneData::win = false;
    Resources::SetRoots(previousRoots_);
  }

  /// The shipped map with `count` markers straight up from the origin, 1.5 apart, no scenery.
  LevelsMap* Build(int count = 6, nlohmann::json overrides = nlohmann::json::object()) {
    nlohmann::json values = {{"type", "LevelsMap"},
                             {"CountFromLevels", false},
                             {"Count", count},
                             {"pathStart", {0, 0}},
                             {"pathStep", 1.5},
                             {"pathSwing", 0},
                             {"groundTemplate", ""},
                             {"dotTemplate", ""},
                             {"decorTemplates", nlohmann::json::array()}};
    // Keys in the overrides replace the defaults above, and new keys are added, so a test names
    // just the settings it changes.
    values.update(overrides);
    nlohmann::json tree = {{"template", "Prefabs/Map/LevelsMap"},
                           {"components", nlohmann::json::array({values})}};
    SceneObject* o = Templates::InstantiateJson(tree, "map test");
    // An ASSERT_ macro can't be used in a function that returns a value. On failure the test goes
    // on with a null map, and Marker and Character would then dereference it.
    EXPECT_NE(o, nullptr) << Templates::LastError();
    map = o ? o->GetComponent<LevelsMap>() : nullptr;
    return map;
  }
  // Takes the level number, which starts at 1, and not an index. The map must be built and the
  // level must exist, as the result is dereferenced unchecked.
  MapLevel& Marker(int n) { return *map->GetLevel(n); }
  Vec3 Character() const { return map->WaypointsMover->transform().position(); }

  // Presses and releases at a point of the world, with a frame after each step so that the press,
  // the move and the release are seen separately. The release offset is in pixels, and a zero
  // offset leaves out the move. The parameter hides the fixture's world, hence this->world.
  void Tap(Vec2 world, Vec2 releaseOffset = {}) {
    const Vec2 at = camera->WorldToScreenPoint(world);
    Input::FeedPointerDown(at);
    this->world.Frame(kDt);
    if (releaseOffset.x != 0 || releaseOffset.y != 0) {
      Input::FeedPointerMove(at + releaseOffset);
      this->world.Frame(kDt);
    }
    Input::FeedPointerUp(at + releaseOffset);
    this->world.Frame(kDt);
  }

  std::vector<std::filesystem::path> previousRoots_;
  World world;
  Camera* camera = nullptr;
  MapCamera* mapCamera = nullptr;
  LevelsMap* map = nullptr;
};

// The level number is padded with zeros to three digits, so 7 becomes 007 and 123 stays as it is.
TEST_F(LevelsMapTest, StoredStarsUseOneKeyAndDamagedValuesAreReadAsTheNearestCount) {
  for (auto [level, key] : std::vector<std::pair<int, const char*>>{{7, "Level.007.StarsCount"},
                                                                    {42, "Level.042.StarsCount"},
                                                                    {123, "Level.123.StarsCount"}})
    EXPECT_EQ(PreferenceMapProgressManager::StarsKey(level), key);
  PreferenceMapProgressManager progress;
  progress.SaveLevelStarsCount(4, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Level.004.StarsCount"), 2);
  // Saving a count also flushes the preferences, so no separate save is needed after it.
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
  progress.ClearLevelProgress(4);
  EXPECT_FALSE(PlayerPrefs::HasKey("Level.004.StarsCount"));

  // Loading clamps to 0 to 3, so 9 is read as 3 and -4 as 0, but the stored value isn't rewritten.
  StoreStars({{1, 9}, {2, -4}});
  LogCapture log;
  EXPECT_EQ(progress.LoadLevelStarsCount(1), 3);
  EXPECT_EQ(progress.LoadLevelStarsCount(2), 0);
  EXPECT_TRUE(log.Contains("Level.001.StarsCount holds 9, not 0 to 3; read as 3"));
  EXPECT_TRUE(LevelsMap::IsLevelLocked(3));                   // a negative count is no star
  EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount"), 9);  // nothing is lost
}

// A level is locked when the one before it has no star. Level 1 has two stars, so level 2 is open;
// level 2 has none, so level 3 is locked. Level 1 and numbers below it are open whatever is
// stored.
TEST_F(LevelsMapTest, LockRuleAndTheCharacterStandingOnTheNewestLevel) {
  StoreStars({{1, 2}, {2, 0}});
  MapEvents events;
  Build();
  for (auto [level, locked] : std::vector<std::pair<int, bool>>{
           {-1, false}, {0, false}, {1, false}, {2, false}, {3, true}, {6, true}})
    EXPECT_EQ(LevelsMap::IsLevelLocked(level), locked) << level;
  ASSERT_EQ(map->GetMapLevels().size(), 6u);
  EXPECT_EQ(map->GetLastestReachedLevel(), 2);
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(Marker(n).IsLocked, n >= 3) << n;
    EXPECT_EQ(Marker(n).Lock->activeSelf(), n >= 3) << n;
  }
  // Stars shown: two on level 1, none on the open level 2.
  EXPECT_TRUE(Marker(1).Star2->activeSelf());
  EXPECT_FALSE(Marker(1).Star3->activeSelf());
  EXPECT_FALSE(Marker(2).Star1->activeSelf());
  EXPECT_TRUE(Near(Character(), Marker(2).PivotPosition()));
  EXPECT_EQ(map->CharacterLevel.get(), &Marker(2));
  // Two seconds is longer than a walk takes, so this shows that no walk starts without the win
  // flag.
  world.Step(2);
  EXPECT_TRUE(Near(Character(), Marker(2).PivotPosition()));
  EXPECT_TRUE(events.said.empty());
  // The camera centres on the character, within the map.
  EXPECT_TRUE(Near(camera->transform().position(), mapCamera->Clamped(Character())));
}

TEST_F(LevelsMapTest, CompleteLevelKeepsTheBestAndRefusesWhatItMustNot) {
  StoreStars({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 3}});
  Build();
  // A null logged means that the call must log nothing at all. The cases share one storage and run
  // in order: level 6 first gets 2 stars, and the later result of 1 must not lower it.
  struct Case {
    int level, stars, stored;
    const char* logged;
  } cases[] = {
      {5, 2, 3, nullptr},
      {5, 0, 3, "Can't complete level 5. Invalid stars count 0."},
      {5, 4, 3, "Can't complete level 5. Invalid stars count 4."},
      {6, 2, 2, nullptr},
      {6, 1, 2, nullptr},
  };
  for (const Case& c : cases) {
    LogCapture log;
    LevelsMap::CompleteLevel(c.level, c.stars);
    EXPECT_EQ(PlayerPrefs::GetInt(PreferenceMapProgressManager::StarsKey(c.level)), c.stored)
        << c.level << " " << c.stars;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    } else {
      EXPECT_TRUE(log.entries.empty());
    }
  }
  // The markers follow at once: level 6 shows its two stars.
  EXPECT_TRUE(Marker(6).Star2->activeSelf());
  EXPECT_FALSE(Marker(6).Star3->activeSelf());

  // Without the stars of level 2, level 3 is locked again even though it has a star of its own.
  PlayerPrefs::DeleteKey("Level.002.StarsCount");
  LogCapture log;
  LevelsMap::CompleteLevel(3);
  EXPECT_TRUE(log.Contains("Can't complete locked level 3."));
  EXPECT_TRUE(LevelsMap::IsLevelLocked(3));
  // Called without a count, CompleteLevel stores one star, which is enough to open level 3.
  LevelsMap::CompleteLevel(2);
  EXPECT_EQ(PlayerPrefs::GetInt("Level.002.StarsCount"), 1);
  EXPECT_FALSE(Marker(3).IsLocked);
}

// The star on level 4 has already opened level 5, yet with the win flag set the character starts
// on 4, the level just won, and walks from there.
TEST_F(LevelsMapTest, AfterAWinTheCharacterWalksToTheNewLevelInOneSecond) {
  StoreStars({{1, 3}, {2, 2}, {3, 1}, {4, 2}});
  CrosssceneData::win = true;
  MapEvents events;
  Build();
  const Vec3 from = Marker(4).PivotPosition(), to = Marker(5).PivotPosition();
  EXPECT_TRUE(Near(Character(), from));
  world.Step(0.5);
  const Vec3 half = from + (to - from) * 0.5f;
  // The markers are 1.5 apart, so halfway is 0.75 above the start. A sixtieth of a second at that
  // pace covers 0.025, and the tolerance leaves room for a few such steps.
  EXPECT_NEAR(Character().y, half.y, 0.05f);
  EXPECT_TRUE(events.said.empty());
  // The two steps around this check bracket the arrival: nothing is reported at 0.98 seconds, and
  // both events have come by 1.08.
  world.Step(0.48);
  EXPECT_TRUE(events.said.empty());
  world.Step(0.1);
  EXPECT_EQ(events.said, (std::vector<std::string>{"reached 5", "walked"}));
  EXPECT_TRUE(Near(Character(), to));
  EXPECT_EQ(map->CharacterLevel.get(), &Marker(5));
  // The walk is taken once: showing the map again stands still.
  map->Reset();
  world.Step(1.5);
  EXPECT_EQ(events.said.size(), 2u);
}

TEST_F(LevelsMapTest, TapsOnMarkers) {
  StoreStars({{1, 2}, {2, 1}});
  MapEvents events;
  // Teleportation puts the character in place within the frames of the tap, so its position can be
  // checked without waiting for a walk.
  Build(6, {{"IsConfirmationEnabled", true}, {"TranslationType", "Teleportation"}});
  world.Frame(kDt);
  // Level 2 has a star, so level 3 is the newest open one and the character stands there. A move
  // to marker 1 or 2 would therefore show.
  const Vec3 standing = Character();

  // A locked marker answers nothing.
  Tap(Marker(5).transform().position());
  EXPECT_TRUE(events.said.empty());
  EXPECT_TRUE(Near(Character(), standing));
  // Confirmation: an open marker only reports the choice.
  Tap(Marker(1).transform().position());
  EXPECT_EQ(events.said, std::vector<std::string>{"selected 1"});
  EXPECT_TRUE(Near(Character(), standing));
  // A press that drags away is a scroll, not a choice.
  events.said.clear();
  Tap(Marker(1).transform().position(), {0, 80});
  EXPECT_TRUE(events.said.empty());

  // Without confirmation the character goes there too.
  map->IsConfirmationEnabled = false;
  Tap(Marker(2).transform().position());
  EXPECT_EQ(events.said, (std::vector<std::string>{"selected 2", "reached 2"}));
  EXPECT_TRUE(Near(Character(), Marker(2).PivotPosition()));
  // With clicks off a tap is ignored.
  events.said.clear();
  map->IsClickEnabled = false;
  Tap(Marker(1).transform().position());
  EXPECT_TRUE(events.said.empty());
}

TEST_F(LevelsMapTest, PressedAndHoveredMarkersScaleAndComeBack) {
  Build();
  world.Frame(kDt);
  MapLevel& m = Marker(1);
  const Vec2 at = camera->WorldToScreenPoint(m.transform().position());
  Input::FeedPointerMove(at);
  world.Frame(kDt);
  // Scales are relative to the marker's own original scale, which need not be 1.
  EXPECT_NEAR(m.transform().localScale.value().x, m._originalScale.x * m.OverScale, kNear);
  Input::FeedPointerDown(at);
  world.Frame(kDt);
  EXPECT_NEAR(m.transform().localScale.value().x, m._originalScale.x * m.ClickScale, kNear);
  Input::FeedPointerUp(at);
  world.Frame(kDt);
  // After the release the marker returns to its original size and not to the hover size, although
  // the pointer is still over it.
  EXPECT_NEAR(m.transform().localScale.value().x, m._originalScale.x, kNear);
}

TEST_F(LevelsMapTest, TheEconomyOpensTheChosenLevelAndTheNextOneAfterAWalk) {
  StoreStars({{1, 2}, {2, 1}});
  SceneObject* economy = world.CreateObject("Economy");
  economy->AddComponent<InitScript>();
  Build();
  world.Frame(kDt);
  Tap(Marker(2).transform().position());
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 2);

  // Sets the scene as after a win on level 2 whose next level is 3. The flags must be set before
  // Reset, which starts the walk, and the 1.1 seconds after it outlast the one-second walk.
  PlayerPrefs::SetInt("OpenLevel", 3);
  CrosssceneData::openNextLevel = true;
  CrosssceneData::totalLevels = 6;
  CrosssceneData::win = true;
  map->Reset();
  world.Step(1.1);
  EXPECT_FALSE(CrosssceneData::openNextLevel);  // the start menu of level 3 was opened
}

TEST_F(LevelsMapTest, EveryWriterOfStarsGoesThroughTheProgressStorage) {
  // Keeps each save instead of storing it and reports no stars for every level. The test holds a
  // shared pointer of its own so it can read the saves after handing the recorder over.
  struct Recorder : IMapProgressManager {
    std::vector<std::pair<int32_t, int32_t>> saved;
    int32_t LoadLevelStarsCount(int32_t) override { return 0; }
    void SaveLevelStarsCount(int32_t level, int32_t stars) override {
      saved.emplace_back(level, stars);
    }
    void ClearLevelProgress(int32_t) override {}
  };
  auto recorder = std::make_shared<Recorder>();
  LevelsMap::OverrideMapProgressManager(recorder);
  InitScript::SaveLevelStarsCount(3, 2);
  EXPECT_EQ(recorder->saved, (std::vector<std::pair<int32_t, int32_t>>{{3, 2}}));
  // The missing key proves that the save went to the override alone and not to the preferences as
  // well.
  EXPECT_FALSE(PlayerPrefs::HasKey("Level.003.StarsCount"));
}

TEST_F(LevelsMapTest, ClearAllProgressLocksEverythingButTheFirstLevel) {
  StoreStars({{1, 3}, {2, 3}, {3, 1}});
  Build();
  LevelsMap::ClearAllProgress();
  for (int n = 1; n <= 3; ++n)
    EXPECT_FALSE(PlayerPrefs::HasKey(PreferenceMapProgressManager::StarsKey(n))) << n;
  EXPECT_FALSE(Marker(1).IsLocked);
  EXPECT_TRUE(Marker(2).IsLocked);
  // Three starred levels had put the character on level 4; clearing moves it back to level 1 at
  // once, with no frame in between.
  EXPECT_TRUE(Near(Character(), Marker(1).PivotPosition()));
}

TEST_F(LevelsMapTest, TheShippedMapHasOneMarkerPerLevel) {
  // Build is bypassed because it fixes the marker count, and here the template's own settings are
  // under test.
  SceneObject* o = Templates::Instantiate("Prefabs/Map/LevelsMap");
  ASSERT_NE(o, nullptr) << Templates::LastError();
  map = o->GetComponent<LevelsMap>();
  const int32_t levels = LoadingManager::GetLastLevelNum();
  ASSERT_GT(levels, 1);
  ASSERT_EQ(map->GetMapLevels().size(), static_cast<size_t>(levels));
  EXPECT_EQ(map->GetMapLevels().back()->Number, levels);
  // The camera can reach the last marker.
  const Vec3 last = map->GetMapLevels().back()->transform().position();
  mapCamera->SetPosition(last);
  // SetPosition clamps to the map's bounds, so the camera may stop short of the marker. What
  // counts is that the top edge of the view lies more than half a unit above the marker's centre.
  EXPECT_GT(camera->transform().position().y + camera->orthographicSize, last.y + 0.5f);
}

TEST_F(LevelsMapTest, TheSessionShowsTheMapAndWalksToTheNextLevelAfterAWin) {
  world.SetSceneLoader(
      [](World&, const std::string&) { return Instantiate(LevelManager::kTemplate) != nullptr; });
  ASSERT_TRUE(world.LoadSceneNow("game")) << Templates::LastError();
  world.Frame(kDt);
  LevelManager* lm = LevelManager::THIS;
  ASSERT_NE(lm, nullptr);
  ASSERT_EQ(lm->gameStatus(), GameState::Map);
  // Pointing the fixture's map at the session's own one lets Marker and Character work on it.
  map = LevelsMap::_instance;
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->gameObject(), lm->LevelsMap.get());
  EXPECT_EQ(map->GetMapLevels().size(), static_cast<size_t>(LoadingManager::GetLastLevelNum()));
  // The session has a map camera of its own, apart from the fixture's, and it is enabled only
  // while the map is shown.
  auto* sessionCamera = lm->GetComponent<MapCamera>();
  ASSERT_NE(sessionCamera, nullptr);
  EXPECT_TRUE(sessionCamera->enabled());

  // Back from a won level 4 whose result popup asked for the next level.
  lm->EnableMap(false);
  EXPECT_FALSE(sessionCamera->enabled());
  // Stars, flags and OpenLevel all come before the switch to the Map status, since that switch
  // places the character on level 4 and starts its walk to 5.
  StoreStars({{1, 3}, {2, 3}, {3, 2}, {4, 1}});
  CrosssceneData::win = true;
  CrosssceneData::openNextLevel = true;
  CrosssceneData::totalLevels = LoadingManager::GetLastLevelNum();
  PlayerPrefs::SetInt("OpenLevel", 5);
  lm->SetGameStatus(GameState::Map);
  EXPECT_TRUE(sessionCamera->enabled());
  EXPECT_TRUE(Near(Character(), Marker(4).PivotPosition()));
  world.Step(1.1);
  EXPECT_TRUE(Near(Character(), Marker(5).PivotPosition()));
  EXPECT_FALSE(CrosssceneData::openNextLevel);  // level 5's start menu opened by itself
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 5);
}

class MapCameraTest : public LevelsMapTest {
 protected:
  // The base SetUp must run first, as it creates mapCamera. No map is built here, so the bounds
  // are the ones set by hand.
  void SetUp() override {
    LevelsMapTest::SetUp();
    mapCamera->Bounds = {-4, -10, 8, 30};  // x -4..4, y -10..20
  }
  float Y() const { return camera->transform().position().y; }
};

TEST_F(MapCameraTest, TheViewStaysInsideTheBounds) {
  // The view is 5.3 * 720 / 1280 = 2.98 wide on each side of its centre. Within x -4 to 4 the
  // centre can thus move between -1.02 and 1.02, and within y -10 to 20 between -4.7 and 14.7.
  const float h = 5.3f, w = h * 720 / 1280;
  struct Case {
    Vec2 asked, got;
  } cases[] = {
      {{0, 0}, {0, 0}},     {{0, 100}, {0, 20 - h}}, {{0, -100}, {0, -10 + h}},
      {{9, 3}, {4 - w, 3}}, {{-9, 3}, {-4 + w, 3}},
  };
  for (const Case& c : cases) {
    mapCamera->SetPosition(c.asked);
    EXPECT_TRUE(Near(camera->transform().position(), c.got)) << c.asked.x << "," << c.asked.y;
    // Clamping moves the camera in the plane only; its depth must stay at -10.
    EXPECT_FLOAT_EQ(camera->transform().position().z, -10);
  }
  // Bounds narrower than the view keep it at their middle.
  mapCamera->Bounds = {-1, -1, 2, 2};
  mapCamera->SetPosition({5, 5});
  EXPECT_TRUE(Near(camera->transform().position(), {0, 0}));
}

TEST_F(MapCameraTest, DraggingMovesTheMapWithTheFingerThenItDriftsAndStops) {
  world.Frame(kDt);
  Input::FeedPointerDown({360, 600});
  world.Frame(kDt);
  // Dragging the finger down by 100 pixels pulls the map down: the view looks further up.
  Input::FeedPointerMove({360, 700});
  world.Frame(kDt);
  EXPECT_NEAR(Y(), 100 * camera->UnitsPerPixel(), kNear);
  Input::FeedPointerMove({360, 740});
  world.Frame(kDt);
  // Taken before the release, so any further rise comes from the drift and not from the finger.
  const float released = Y();
  Input::FeedPointerUp({360, 740});
  world.Frame(kDt);
  EXPECT_GT(Y(), released);  // it drifts on the same way
  world.Step(2);
  const float stopped = Y();
  // Two seconds are enough for the drift to die out; one more second must then change nothing.
  world.Step(1);
  EXPECT_NEAR(Y(), stopped, kNear);
  // A long drag ends at the edge of the map.
  Input::FeedPointerDown({360, 0});
  world.Frame(kDt);
  Input::FeedPointerMove({360, 1280});
  world.Frame(kDt);
  Input::FeedPointerMove({360, 1280});
  world.Frame(kDt);
  Input::FeedPointerUp({360, 1280});
  world.Step(1);
  // The drag and its drift obey the same limit as SetPosition: the centre stops at 14.7, where the
  // top of the view meets the top of the bounds.
  EXPECT_NEAR(Y(), 20 - 5.3f, kNear);
}

}  // namespace
}  // namespace cascade
