// The shipped tutorials popup in the game scene: opened from the settings, paged by its arrows.
#include <gtest/gtest.h>

#include <string>

#include "Game.h"
#include "HeadlessSession.h"
#include "app/ShippedData.h"
#include "menus/MenuReference.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "tutorials/Tutorial.h"

namespace cascade {
namespace {

class TutorialsPopupTest : public ::testing::Test {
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
  void Click(const std::string& popup, const std::string& path) {
    SceneObject* o = MenuReference::Popup(popup)->Find(path);
    ASSERT_NE(o, nullptr) << popup << "/" << path;
    const Vec2 at = o->GetComponent<RectTransform>()->ScreenRect().Center();
    Input::FeedPointerDown(at);
    session.Step();
    Input::FeedPointerUp(at);
    Step(0.5);
  }
  HeadlessSession session;
};

TEST_F(TutorialsPopupTest, TheSettingsOpenThePagesAndTheArrowsTurnThem) {
  SceneObject* popup = MenuReference::Popup("Tutorials");
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->activeSelf()) << "hidden until asked for";
  MenuReference::Show("Settings");
  Step(0.5);
  Click("Settings", "Image/HowToPlay");
  EXPECT_FALSE(MenuReference::Popup("Settings")->activeSelf());
  ASSERT_TRUE(popup->activeSelf());

  Tutorial* pages = popup->GetComponentInChildren<Tutorial>();
  ASSERT_NE(pages, nullptr);
  ASSERT_GT(pages->tutorials.size(), 2u);
  EXPECT_TRUE(pages->tutorials[0]->activeSelf());
  Click("Tutorials", "Image/Next");
  EXPECT_EQ(pages->i, 1);
  EXPECT_TRUE(pages->tutorials[1]->activeSelf());
  EXPECT_FALSE(pages->tutorials[0]->activeSelf());
  Click("Tutorials", "Image/Back");
  EXPECT_EQ(pages->i, 0);
}

}  // namespace
}  // namespace cascade
