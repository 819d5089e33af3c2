// What a start opens: the map of the game scene; the newest open level where a start goes
// straight to a level (the test scene's Play).
#include <gtest/gtest.h>

#include "Game.h"
#include "HeadlessSession.h"
#include "ShippedData.h"
#include "core/LevelManager.h"
#include "menus/MenuReference.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace cascade {
namespace {

/// Steps until the session plays; the level played, or 0 when it does not within 30 s.
int PlayedLevel(HeadlessSession& session) {
  // 30 * 60 is 1800 steps, 30 s at 60 steps a second. The status is read before each step, so a
  // session that already plays is not moved on.
  for (int i = 0; i < 30 * 60; ++i) {
    const LevelManager* lm = LevelManager::THIS;
    // THIS is null while no level scene is open, as on the test scene before Play, so it is
    // checked on each round.
    if (lm && lm->gameStatus() == GameState::Playing) return lm->currentLevel;
    session.Step();
  }
  return 0;
}

TEST(GameStartTest, AStartWithoutALevelOpensTheMap) {
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ShippedData()));
  std::string error;
  // The empty scene name and level 0 stand for a start that names neither.
  ASSERT_TRUE(OpenStart(session.world(), "", 0, error)) << error;
  for (int i = 0; i < 10; ++i) session.Step();
  EXPECT_EQ(session.world().activeScene(), "game");
  ASSERT_NE(LevelManager::THIS, nullptr);
  EXPECT_EQ(LevelManager::THIS->gameStatus(), GameState::Map);
  // Popup has to find the menu while it is inactive: the pointer must be set and the object
  // switched off at the same time.
  SceneObject* menu = MenuReference::Popup("MenuPlay");
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->activeSelf()) << "popups start hidden";
  EXPECT_EQ(session.error(), "");
}

TEST(GameStartTest, TheNewestOpenLevelIsAStoredLevelElseTheFirst) {
  // Numbers that name no level, 99 and -3, fall back to level 1 and are reported; a missing entry
  // gives the same level 1 but no error.
  struct Case {
    const char* what;
    int stored;  ///< 0: nothing stored
    int opened;
    bool reported;
  } cases[] = {
      {"nothing opened yet", 0, 1, false},
      {"an open level", 4, 4, false},
      {"a number past the last level", 99, 1, true},
      {"a negative number", -3, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessSession session;
    ASSERT_TRUE(session.Init(ShippedData()));
    // With 0 nothing is written, so the first case asks with no entry made here rather than with a
    // stored zero.
    if (c.stored != 0) PlayerPrefs::SetInt("OpenLevel", c.stored);
    EXPECT_EQ(LevelManager::NewestOpenLevel(), c.opened);
    if (c.reported) {
      EXPECT_NE(session.error().find("OpenLevel " + std::to_string(c.stored) + " names no level"),
                std::string::npos)
          << session.error();
    } else {
      EXPECT_EQ(session.error(), "");
    }
  }
}

TEST(GameStartTest, TheTestScenesPlayOpensTheNewestOpenLevel) {
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ShippedData()));
  // 3 differs from the fallback level 1, so the result below shows that the stored number was
  // used.
  PlayerPrefs::SetInt("OpenLevel", 3);
  std::string error;
  ASSERT_TRUE(OpenStart(session.world(), "test", 0, error)) << error;
  session.Step();
  EXPECT_EQ(LevelManager::THIS, nullptr) << "the scene shows until Play is pressed";
  SceneObject* play = session.world().Find("Canvas/Panel/Play");
  ASSERT_NE(play, nullptr);
  // The click is aimed at the button's centre in screen coordinates, read from the laid-out scene
  // after a step, so the test does not depend on where the button stands.
  const Vec2 at = play->GetComponent<RectTransform>()->ScreenRect().Center();
  Input::FeedPointerDown(at);
  // The step between press and release gives each its own frame. The release is handled by the
  // first step inside PlayedLevel, where LevelManager::THIS is still null.
  session.Step();
  Input::FeedPointerUp(at);
  EXPECT_EQ(PlayedLevel(session), 3);
  EXPECT_EQ(session.world().Find("Canvas/Panel"), nullptr) << "the scene made way";

  // A scene that cannot be found makes OpenStart return false and name the resource path it looked
  // for.
  EXPECT_FALSE(OpenStart(session.world(), "missing", 0, error));
  EXPECT_NE(error.find("Scenes/missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace cascade
