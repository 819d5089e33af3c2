// The popups of the game scene with the shipped templates: the level start, the result, the
// continue offer and the pause menu, stepped by hand.
#include <gtest/gtest.h>

#include "Game.h"
#include "HeadlessSession.h"
#include "app/ShippedData.h"
#include "core/LevelManager.h"
#include "economy/InitScript.h"
#include "level/LevelData.h"
#include "menus/AnimationEventManager.h"
#include "menus/MenuReference.h"
#include "menus/PimScript.h"
#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace cascade {
namespace {

class MenuFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.Init(ShippedData()));
    std::string error;
    ASSERT_TRUE(OpenStart(session.world(), "", 0, error)) << error;
    Step(0.1);
  }
  void Step(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) session.Step();
  }
  /// Steps until `done` or `seconds` of game time passed; whether it came true.
  template <class F>
  bool StepUntil(F done, double seconds = 30) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      session.Step();
    }
    return done();
  }
  static LevelManager& lm() { return *LevelManager::THIS; }
  static GameState state() { return LevelManager::GetGameStatus(); }
  SceneObject* Popup(const std::string& name) { return MenuReference::Popup(name); }
  bool Open(const std::string& name) { return MenuReference::IsOpen(name); }
  /// A press and release at the centre of the object at `path` under the popup.
  void Click(const std::string& popup, const std::string& path) {
    SceneObject* o = Popup(popup)->Find(path);
    ASSERT_NE(o, nullptr) << popup << "/" << path;
    const Vec2 at = o->GetComponent<RectTransform>()->ScreenRect().Center();
    Input::FeedPointerDown(at);
    session.Step();
    Input::FeedPointerUp(at);
    session.Step();
  }

  HeadlessSession session;
};

TEST_F(MenuFlowTest, FromTheMapThroughTheLevelStartToALossAndBack) {
  ASSERT_NE(LevelManager::THIS, nullptr);
  ASSERT_EQ(state(), GameState::Map);
  const int32_t lives = InitScript::GetLife();
  InitScript::OnLevelClicked(1);
  ASSERT_TRUE(Open("MenuPlay"));
  InitScript::OnLevelClicked(2);
  EXPECT_EQ(PlayerPrefs::GetInt(LevelManager::kOpenLevelKey), 1) << "the open menu is in the way";
  Step(0.6);
  Click("MenuPlay", "Image/Play");
  EXPECT_FALSE(Open("MenuPlay"));
  EXPECT_EQ(InitScript::GetLife(), lives - 1);
  ASSERT_TRUE(StepUntil([&] { return Open("PrePlay"); }, 10)) << session.error();
  EXPECT_EQ(state(), GameState::WaitForPopup) << "the level-start popup holds play back";
  Step(0.1);
  EXPECT_TRUE(AnimationEventManager::Pim()->gameObject()->activeInHierarchy());
  ASSERT_TRUE(StepUntil([&] { return state() == GameState::Playing; }, 5)) << session.error();
  EXPECT_FALSE(Open("PrePlay"));

  // One move left, and a move that matches.
  lm().levelData->limit = 1;
  const auto swap = session.FindMatchingSwap();
  ASSERT_TRUE(swap);
  bool kept = false;
  ASSERT_EQ(session.PlayMove(swap->col, swap->row, swap->delta, kept), "");
  ASSERT_TRUE(StepUntil([&] { return state() == GameState::PreFailed; }, 20)) << session.error();
  ASSERT_TRUE(StepUntil([&] { return Open("PreFailed"); }, 5));
  Step(1);
  auto* animator = Popup("PreFailed")->GetComponent<Animator>();
  EXPECT_EQ(animator->speed, 0) << "the offer waits for the player";
  EXPECT_FALSE(Popup("PreFailed")->Find("Banner/Buttons/Video")->activeSelf());
  Click("PreFailed", "Banner/Buttons/GiveUp");
  EXPECT_EQ(state(), GameState::PreFailed) << "the rest of the clip runs first";
  ASSERT_TRUE(StepUntil([&] { return state() == GameState::GameOver; }, 2));
  EXPECT_TRUE(Open("MenuFailed"));
  Step(0.6);
  Click("MenuFailed", "Image/Map");
  EXPECT_EQ(state(), GameState::Map);
  EXPECT_FALSE(Open("MenuFailed"));
  EXPECT_FALSE(AnimationEventManager::Pim()->gameObject()->activeInHierarchy());
  EXPECT_EQ(session.error(), "");
}

}  // namespace
}  // namespace cascade
