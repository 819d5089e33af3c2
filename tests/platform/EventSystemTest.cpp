// The element under the pointer (canvas order, hierarchy order, groups) and button clicks.
#include <gtest/gtest.h>

#include <string>

#include "platform/EventSystem.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Install(); }
  void TearDown() override { Input::Reset(); }

  SceneObject* MakeCanvas(const std::string& name, int order) {
    SceneObject* o = world.CreateObject(name);
    o->AddComponent<Canvas>()->sortingOrder = order;
    return o;
  }
  // An image centred at `centre`, `size` pixels wide and high.
  UIImage* Image(const std::string& name, SceneObject* parent, Vec2 centre, float size = 100) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform().SetPosition(centre);
    o->AddComponent<RectTransform>()->size = {size, size};
    return o->AddComponent<UIImage>();
  }
  Button* MakeButton(const std::string& name, SceneObject* parent, Vec2 centre, int* clicks) {
    UIImage* img = Image(name, parent, centre);
    Button* b = img->gameObject()->AddComponent<Button>();
    b->onClick.Subscribe([clicks] { ++*clicks; });
    return b;
  }
  std::string HitAt(Vec2 p) {
    Input::FeedPointerMove(p);
    world.Frame(1.0 / 60);
    Graphic* g = EventSystem::hovered();
    EXPECT_EQ(Input::IsPointerOverUI(), g != nullptr);
    return g ? g->name() : "";
  }
  void Tap(Vec2 down, Vec2 up) {
    Input::FeedPointerDown(down);
    world.Frame(1.0 / 60);
    Input::FeedPointerUp(up);
    world.Frame(1.0 / 60);
  }

  World world;
};

TEST_F(EventSystemTest, TopmostElementFollowsCanvasAndHierarchyOrder) {
  SceneObject* high = MakeCanvas("high", 5);  // made first, drawn last
  SceneObject* low = MakeCanvas("low", 0);
  Image("lowBack", low, {100, 100}, 400);
  UIImage* panel = Image("panel", low, {300, 300});
  Image("panelChild", panel->gameObject(), {300, 300}, 50);
  Image("laterSibling", low, {340, 300}, 40);
  Image("overlay", high, {100, 100}, 60);

  EXPECT_EQ(HitAt({100, 100}), "overlay");       // higher canvas wins
  EXPECT_EQ(HitAt({20, 20}), "lowBack");         // beside the overlay
  EXPECT_EQ(HitAt({300, 300}), "panelChild");    // a child draws over its parent
  EXPECT_EQ(HitAt({340, 300}), "laterSibling");  // a later sibling over an earlier subtree
  EXPECT_EQ(HitAt({260, 260}), "panel");
  EXPECT_EQ(HitAt({700, 1200}), "");

  high->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(HitAt({100, 100}), "lowBack");
  high->GetComponent<Canvas>()->SetEnabled(false);  // a switched-off canvas takes no hits
  high->GetComponent<Canvas>()->sortingOrder = 10;
  EXPECT_EQ(HitAt({100, 100}), "lowBack");
}

TEST_F(EventSystemTest, ElementsThatTakeNoHitsLetThePointerThrough) {
  SceneObject* canvas = MakeCanvas("canvas", 0);
  Image("back", canvas, {200, 200}, 400);
  UIImage* front = Image("front", canvas, {200, 200});
  ASSERT_EQ(HitAt({200, 200}), "front");

  front->raycastTarget = false;
  EXPECT_EQ(HitAt({200, 200}), "back");
  front->raycastTarget = true;
  front->SetEnabled(false);
  EXPECT_EQ(HitAt({200, 200}), "back");
  front->SetEnabled(true);
  front->gameObject()->SetActive(false);
  EXPECT_EQ(HitAt({200, 200}), "back");
  front->gameObject()->SetActive(true);

  auto* group = front->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(HitAt({200, 200}), "back");
  group->blocksRaycasts = true;
  group->interactable = false;  // still covers what lies behind it
  EXPECT_EQ(HitAt({200, 200}), "front");

  auto* rootGroup = canvas->AddComponent<CanvasGroup>();
  rootGroup->blocksRaycasts = false;
  EXPECT_EQ(HitAt({200, 200}), "");

  // Graphics outside any canvas and text labels (no raycast target by default) take no hits.
  rootGroup->blocksRaycasts = true;
  SceneObject* loose = world.CreateObject("loose");
  loose->transform().SetPosition(Vec2{600, 600});
  loose->AddComponent<RectTransform>();
  loose->AddComponent<UIImage>();
  EXPECT_EQ(HitAt({600, 600}), "");
  SceneObject* label = world.CreateObject("label", canvas);
  label->transform().SetPosition(Vec2{600, 900});
  label->AddComponent<RectTransform>();
  label->AddComponent<UIText>();
  EXPECT_EQ(HitAt({600, 900}), "");
}

TEST_F(EventSystemTest, ButtonClicksOnPressAndReleaseOverIt) {
  SceneObject* canvas = MakeCanvas("canvas", 0);
  int clicks = 0, otherClicks = 0;
  Button* button = MakeButton("play", canvas, {200, 200}, &clicks);
  MakeButton("other", canvas, {500, 200}, &otherClicks);
  // A label inside the button passes presses to it through its parent.
  UIImage* icon = Image("icon", button->gameObject(), {200, 200}, 20);

  Input::FeedPointerDown({200, 200});
  world.Frame(1.0 / 60);
  EXPECT_TRUE(button->pressed);
  EXPECT_EQ(EventSystem::pressedButton(), button);
  EXPECT_EQ(EventSystem::hovered(), icon);
  Input::FeedPointerMove({230, 210});
  world.Frame(1.0 / 60);
  EXPECT_EQ(clicks, 0);
  Input::FeedPointerUp({230, 210});
  world.Frame(1.0 / 60);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed);
  world.Frame(1.0 / 60);
  EXPECT_EQ(clicks, 1);

  Tap({200, 200}, {500, 200});  // released elsewhere: cancelled
  Tap({500, 200}, {200, 200});  // pressed elsewhere
  Tap({10, 10}, {200, 200});    // pressed on nothing
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(otherClicks, 0);
  EXPECT_FALSE(button->pressed);
  EXPECT_EQ(EventSystem::pressedButton(), nullptr);

  // Fed in one go, the press and the release still land in separate frames.
  Input::FeedPointerDown({200, 200});
  Input::FeedPointerUp({200, 200});
  world.Frame(1.0 / 60);
  world.Frame(1.0 / 60);
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, LockedButtonsIgnoreThePointerButStillCoverTheBoard) {
  SceneObject* canvas = MakeCanvas("canvas", 0);
  int clicks = 0;
  Button* button = MakeButton("play", canvas, {200, 200}, &clicks);

  button->interactable = false;
  Tap({200, 200}, {200, 200});
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(Input::IsPointerOverUI());

  button->interactable = true;
  auto* group = canvas->AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap({200, 200}, {200, 200});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->pressed);

  // Locked between press and release: no click.
  group->interactable = true;
  Input::FeedPointerDown({200, 200});
  world.Frame(1.0 / 60);
  EXPECT_TRUE(button->pressed);
  button->interactable = false;
  Input::FeedPointerUp({200, 200});
  world.Frame(1.0 / 60);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->pressed);

  // A button destroyed while held is simply forgotten.
  button->interactable = true;
  Input::FeedPointerDown({200, 200});
  world.Frame(1.0 / 60);
  Destroy(button->gameObject());
  world.Frame(1.0 / 60);
  Input::FeedPointerUp({200, 200});
  world.Frame(1.0 / 60);
  EXPECT_EQ(EventSystem::pressedButton(), nullptr);
  EXPECT_FALSE(Input::IsPointerOverUI());
}

}  // namespace
}  // namespace cascade
