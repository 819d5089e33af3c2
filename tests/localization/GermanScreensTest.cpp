// The game's screens played in German with the shipped templates, stepped by hand: the level
// start, the game screen, the continue offer and the result.
#include "menus/GameSceneTest.h"

#include <cstdlib>

#include "Game.h"
#include "HeadlessSession.h"
#include "app/ShippedData.h"
#include "core/LevelManager.h"
#include "economy/InitScript.h"
#include "level/CrosssceneData.h"
#include "level/LevelData.h"
#include "localization/LocalizationManager.h"
#include "menus/MenuReference.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/sdl/FrontEnd.h"

namespace cascade {
namespace {

class GermanScreensTest : public test::GameSceneTest {
 protected:
  void SetUp() override {
    CrosssceneData::selectedLanguage = "German";
    OpenScene();
  }
  void TearDown() override {
    CrosssceneData::selectedLanguage.reset();
    LocalizationManager::Unload();
  }
  static std::string ScreenText(const std::string& name) {
    SceneObject* o = World::Current().Find(name);
    return o && o->GetComponent<UIText>() ? o->GetComponent<UIText>()->text : "<none>";
  }
  /// The continue offer, open, after the limit ran out (or a bomb went off, with `bomb`).
  void ReachOffer(bool bomb) {
    LevelManager::THIS->levelData->limit = 0;
    LevelManager::THIS->SetGameStatus(bomb ? GameState::BombFailed : GameState::PreFailed);
    ASSERT_TRUE(StepUntil([] { return MenuReference::IsOpen("PreFailed"); }, 5));
    Step(0.7);
  }
};

TEST_F(GermanScreensTest, TheLevelStartTheGameScreenAndTheContinueOfferSpeakGerman) {
  InitScript::OnLevelClicked(1);
  ASSERT_TRUE(MenuReference::IsOpen("MenuPlay"));
  Step(0.6);
  Shot("de-level-start");
  EXPECT_EQ(Text("MenuPlay", "Image/Title/Text"), "Level");
  EXPECT_EQ(Text("MenuPlay", "Image/Play/Label"), "Spielen");
  EXPECT_EQ(Text("MenuPlay", "Image/Boosters/Boost1/Name"), "Pakete");

  SceneObject* play = MenuReference::Popup("MenuPlay")->Find("Image/Play");
  const Vec2 at = play->GetComponent<RectTransform>()->ScreenRect().Center();
  Input::FeedPointerDown(at);
  session.Step();
  Input::FeedPointerUp(at);
  ASSERT_TRUE(StepUntil([] { return LevelManager::GetGameStatus() == GameState::Playing; }, 10))
      << session.error();
  Shot("de-game-screen");
  EXPECT_EQ(ScreenText("ScoreCaption"), "Punkte");
  EXPECT_EQ(ScreenText("LimitCaption"), "Züge");

  // The offer's title says what ran out: the moves, the time or a bomb.
  ReachOffer(false);
  Shot("de-continue-offer");
  EXPECT_EQ(Text("PreFailed", "Banner/Title/Text"), "Keine Züge mehr!");
  EXPECT_EQ(Text("PreFailed", "Banner/Buttons/GiveUp/Label"), "Aufgeben");
  MenuReference::Popup("PreFailed")->SetActive(false);
  LevelManager::THIS->levelData->limitType = LIMIT::TIME;
  ReachOffer(false);
  EXPECT_EQ(Text("PreFailed", "Banner/Title/Text"), "Keine Zeit mehr!");
  MenuReference::Popup("PreFailed")->SetActive(false);
  ReachOffer(true);
  EXPECT_EQ(Text("PreFailed", "Banner/Title/Text"), "Eine Bombe ist explodiert!");
  MenuReference::Popup("PreFailed")->SetActive(false);

  MenuReference::Show("MenuComplete");
  Step(1);
  Shot("de-result");
  EXPECT_EQ(Text("MenuComplete", "Image/Title/Text"), "Level geschafft!");
  EXPECT_EQ(Text("MenuComplete", "Image/Next/Label"), "Weiter");
  MenuReference::Hide("MenuComplete");

  // A language picked during play shows on the game screen at once.
  LocalizationManager::ChooseLanguage("French");
  Step(0.1);
  EXPECT_EQ(ScreenText("ScoreCaption"), "Score");
  EXPECT_EQ(ScreenText("LimitCaption"), "Temps");
  EXPECT_EQ(session.error(), "");
}

}  // namespace
}  // namespace cascade
