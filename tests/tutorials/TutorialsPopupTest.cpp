// The shipped tutorials popup in the game scene: opened from the settings, paged by its arrows.
#include "menus/GameSceneTest.h"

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

class TutorialsPopupTest : public test::GameSceneTest {
 protected:
  void SetUp() override { OpenScene(); }
  /// A press on the element, and time for the popup it opens or turns.
  void Press(const std::string& popup, const std::string& path) {
    Click(popup, path);
    Step(0.5);
  }
};

TEST_F(TutorialsPopupTest, TheSettingsOpenThePagesAndTheArrowsTurnThem) {
  SceneObject* popup = MenuReference::Popup("Tutorials");
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->activeSelf()) << "hidden until asked for";
  MenuReference::Show("Settings");
  Step(0.5);
  Press("Settings", "Image/HowToPlay");
  EXPECT_FALSE(MenuReference::Popup("Settings")->activeSelf());
  ASSERT_TRUE(popup->activeSelf());

  Tutorial* pages = popup->GetComponentInChildren<Tutorial>();
  ASSERT_NE(pages, nullptr);
  ASSERT_GT(pages->tutorials.size(), 2u);
  EXPECT_TRUE(pages->tutorials[0]->activeSelf());
  Press("Tutorials", "Image/Next");
  EXPECT_EQ(pages->i, 1);
  EXPECT_TRUE(pages->tutorials[1]->activeSelf());
  EXPECT_FALSE(pages->tutorials[0]->activeSelf());
  Press("Tutorials", "Image/Back");
  EXPECT_EQ(pages->i, 0);
}

}  // namespace
}  // namespace cascade
