// The game screen on the shipped game: every field framed between the panels, and the pause
// button.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HeadlessSession.h"
#include "app/ShippedData.h"
#include "board/FieldBoard.h"
#include "core/LevelManager.h"
#include "core/OrientationGameCameraHandle.h"
#include "menus/MenuReference.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace cascade {
namespace {

namespace fs = std::filesystem;

// Counts upward from Level_1.json and stops at the first missing number, so levels after a gap are
// not tested.
int ShippedLevels() {
  int n = 0;
  while (fs::exists(fs::path(CASCADE_TEST_DATA) / "Levels" /
                    ("Level_" + std::to_string(n + 1) + ".json")))
    ++n;
  return n;
}

/// `world` on a screen seen by a camera at `at` with half height `size`.
Vec2 OnScreen(Vec2 world, Vec3 at, float size) {
  // World units per pixel: the half height doubled spans the whole screen height. With a half
  // height of 5 on 1000 pixels it is 0.01, so a point 1 unit above the camera lands 100 pixels
  // above the centre. World y grows upward and screen y downward, hence the minus for y.
  const float upp = size * 2 / static_cast<float>(Screen::height);
  return {static_cast<float>(Screen::width) / 2 + (world.x - at.x) / upp,
          static_cast<float>(Screen::height) / 2 - (world.y - at.y) / upp};
}

TEST(GameScreenTest, EveryShippedFieldFillsTheRoomBetweenTheStripAndTheBoostRow) {
  const int levels = ShippedLevels();
  ASSERT_GE(levels, 30);
  const float W = static_cast<float>(Screen::width), H = static_cast<float>(Screen::height);
  for (int level = 1; level <= levels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // A new session for each level, so that no camera position or field is left over from the
    // level before.
    HeadlessSession session;
    ASSERT_TRUE(session.Init(ShippedData()));
    ASSERT_TRUE(session.StartLevel(level)) << session.error();
    LevelManager* lm = LevelManager::THIS;
    OrientationGameCameraHandle* handle = lm->orientationGameCameraHandle.get();
    ASSERT_NE(handle, nullptr);
    // Both insets are pixel distances from their own edge. The lower one is turned into a y
    // coordinate here, so the free room is the span from `top` to `bottom`.
    const float top = handle->topInset, bottom = H - handle->bottomInset;
    ASSERT_GT(top, 200) << "the strip, its ribbon and the score bar";
    ASSERT_LT(bottom, H - 150) << "the boost row";
    // The flight ended where the fit asked.
    const Camera* camera = lm->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    const Vec3 target = lm->FieldCameraTarget();
    EXPECT_NEAR(camera->transform().position().x, target.x, 1e-3f);
    EXPECT_NEAR(camera->transform().position().y, target.y, 1e-3f);
    EXPECT_NEAR(camera->orthographicSize, lm->FieldCameraSize(), 1e-3f);

    for (int sub = 1; sub <= lm->GetLastSubLevel(); ++sub) {
      SCOPED_TRACE("field " + std::to_string(sub));
      // The camera target and size are worked out for the current field, so the switch must come
      // before they are read. Fields count from 1.
      lm->SetCurrentSubLevel(sub);
      const Rect drawn = OrientationGameCameraHandle::DrawnBounds(*lm->Field());
      ASSERT_GT(drawn.w, 0);
      const Vec3 at = lm->FieldCameraTarget();
      const float size = lm->FieldCameraSize();
      // The rectangle's y is its lower edge in world space, so the top is y + h. On screen, `a`
      // then has the smaller x and the smaller y.
      const Vec2 a = OnScreen({drawn.x, drawn.y + drawn.h}, at, size);  // top left
      const Vec2 b = OnScreen({drawn.x + drawn.w, drawn.y}, at, size);  // bottom right
      EXPECT_GE(a.x, 0);
      EXPECT_LE(b.x, W);
      // Half a pixel of tolerance absorbs float rounding where the field touches the limit
      // exactly.
      EXPECT_GE(a.y, top - 0.5f) << "under the score bar";
      EXPECT_LE(b.y, bottom + 0.5f) << "over the boost row";
      // Filled: the field spans the width or the free height, less its margins.
      const bool wide = b.x - a.x >= W * 0.9f, tall = b.y - a.y >= (bottom - top) * 0.9f;
      EXPECT_TRUE(wide || tall) << "field " << b.x - a.x << " x " << b.y - a.y << " px";
      // Centred in the free room.
      EXPECT_NEAR((a.x + b.x) / 2, W / 2, 1);
      // The vertical centre is that of the free room, not of the screen, because the two insets
      // may differ.
      EXPECT_NEAR((a.y + b.y) / 2, (top + bottom) / 2, 1);
    }
    lm->SetCurrentSubLevel(1);
  }
}

TEST(GameScreenTest, ThePauseButtonAsksForThePauseMenu) {
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ShippedData()));
  ASSERT_TRUE(session.StartLevel(1)) << session.error();
  SceneObject* pause = session.world().Find("GameController/HUD/Bar/Pause");
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(pause->activeInHierarchy());
  // The list is static and may hold menus shown while the level started; the size check below
  // needs it empty.
  MenuReference::shown.clear();
  const Vec2 at = pause->GetComponent<RectTransform>()->ScreenRect().Center();
  EXPECT_GE(at.x, Screen::width * 0.75f) << "at the strip's right end";
  // Press and release each get their own step, so the button sees them in separate frames as a
  // real tap.
  Input::FeedPointerDown(at);
  session.Step();
  Input::FeedPointerUp(at);
  session.Step();
  ASSERT_EQ(MenuReference::shown.size(), 1u);
  EXPECT_EQ(MenuReference::shown.back(), "MenuPause");
  EXPECT_EQ(LevelManager::THIS->gameStatus(), GameState::Playing) << "a tap on it is no move";
}

}  // namespace
}  // namespace cascade
