#pragma once
// A fixture for tests that play the shipped game scene, stepped by hand: the scene opened as a
// start without --level does (the map), fed presses on popup elements, and pictures on request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Game.h"
#include "HeadlessSession.h"
#include "app/ShippedData.h"
#include "menus/MenuReference.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "platform/sdl/FrontEnd.h"

namespace cascade::test {

class GameSceneTest : public ::testing::Test {
 protected:
  /// Opens the game scene on the shipped data and steps its first frames.
  void OpenScene() {
    ASSERT_TRUE(session.Init(ShippedData()));
    BeforeStart();
    std::string error;
    ASSERT_TRUE(OpenStart(session.world(), "", 0, error)) << error;
    AfterStart();
    Step(0.1);
  }
  /// What a suite sets before the scene opens (stored preferences) and just after (a clock).
  virtual void BeforeStart() {}
  virtual void AfterStart() {}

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
  static SceneObject* Popup(const std::string& name) { return MenuReference::Popup(name); }
  static bool Open(const std::string& name) { return MenuReference::IsOpen(name); }
  /// A press and release at the centre of the element at `path` under the popup.
  void Click(const std::string& popup, const std::string& path) {
    SceneObject* o = Popup(popup)->Find(path);
    ASSERT_NE(o, nullptr) << popup << "/" << path;
    const Vec2 at = o->GetComponent<RectTransform>()->ScreenRect().Center();
    Input::FeedPointerDown(at);
    session.Step();
    Input::FeedPointerUp(at);
    session.Step();
  }
  /// The text of the label at `path` under the popup.
  static std::string Text(const std::string& popup, const std::string& path) {
    SceneObject* root = Popup(popup);
    SceneObject* o = root ? root->Find(path) : nullptr;
    return o && o->GetComponent<UIText>() ? o->GetComponent<UIText>()->text : "<none>";
  }
  /// With CASCADE_SHOTS set to a folder, the frame is drawn into <folder>/<name>.png.
  void Shot(const std::string& name) {
    const char* dir = std::getenv("CASCADE_SHOTS");
    if (!dir) return;
    std::string error;
    auto front = FrontEnd::Create({.headless = true}, error);
    ASSERT_TRUE(front) << error;
    front->Draw(session.world());
    EXPECT_TRUE(front->SavePNG(std::string(dir) + "/" + name + ".png", error)) << error;
  }

  HeadlessSession session;
};

}  // namespace cascade::test
