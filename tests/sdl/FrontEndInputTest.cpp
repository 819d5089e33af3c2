/*
 * Checks how SDL events become pointer and key state and how window points map to the 720 × 1280
 * logical screen. The Push helpers put made-up events on SDL's queue, PumpEvents hands them on to
 * Input, and Input::BeginFrame turns them into the state the getters report, so an expectation
 * holds only after both calls. Input is static and outlives a test, so it is reset around the
 * tests that use it. The last tests create their own front ends, because they check the
 * one-at-a-time rule and the real window path.
 */
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/Letterbox.h"
#include "sdl/SdlTestSupport.h"

namespace cascade {
namespace {

using sdltest::FrontEndFixture;

TEST(FrontEndLetterboxTest, FitsTheLogicalScreenAndMapsPointsBack) {
  struct Case {
    float w, h;
    Letterbox want;
  };
  // The scale is the smaller of w / 720 and h / 1280, and the space left over is split evenly. For
  // 900 × 800 that is min(1.25, 0.625) = 0.625, so the picture is 450 wide and each bar is (900 -
  // 450) / 2 = 225.
  const Case cases[] = {
      {720, 1280, {0, 0, 1}},        // exact
      {450, 800, {0, 0, 0.625f}},    // same shape, smaller
      {900, 800, {225, 0, 0.625f}},  // wide: bars left and right
      {720, 1600, {0, 160, 1}},      // tall: bars above and below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Letterbox b = Letterbox::Fit(c.w, c.h);
    EXPECT_FLOAT_EQ(b.x, c.want.x);
    EXPECT_FLOAT_EQ(b.y, c.want.y);
    EXPECT_FLOAT_EQ(b.scale, c.want.scale);
    // The window's centre must land on the logical centre whatever the bars, which checks that
    // offset and scale are undone together.
    Vec2 centre = b.ToLogical({c.w / 2, c.h / 2});
    EXPECT_FLOAT_EQ(centre.x, 360);
    EXPECT_FLOAT_EQ(centre.y, 640);
  }
  // A point over a bar lies outside the logical screen.
  EXPECT_LT(Letterbox::Fit(900, 800).ToLogical({100, 400}).x, 0);
  // A window shrunk to nothing leaves the mapping harmless.
  EXPECT_FLOAT_EQ(Letterbox::Fit(0, 0).scale, 1);
}

TEST(FrontEndKeyMapTest, NamesTheKeysTheGameUses) {
  const std::pair<SDL_Keycode, KeyCode> cases[] = {
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_a, KeyCode::A},
      {SDLK_z, KeyCode::Z},
      {SDLK_0, KeyCode::Alpha0},
      {SDLK_9, KeyCode::Alpha9},
      {SDLK_KP_7, KeyCode::Alpha7},
      {SDLK_F1, KeyCode::F1},
      {SDLK_F12, KeyCode::F12},
      {SDLK_SPACE, KeyCode::Space},
      {SDLK_RETURN, KeyCode::Return},
      {SDLK_KP_ENTER, KeyCode::Return},
      {SDLK_BACKSPACE, KeyCode::Backspace},
      {SDLK_TAB, KeyCode::Tab},
      {SDLK_UP, KeyCode::Up},
      {SDLK_LEFT, KeyCode::Left},
      {SDLK_LSHIFT, KeyCode::None},
      {SDLK_F13, KeyCode::None},
  };
  for (const auto& [sdl, want] : cases) EXPECT_EQ(KeyCodeFromSdl(sdl), want) << SDL_GetKeyName(sdl);
}

// Motion and button events keep their fields in different members of the SDL_Event union, so the
// type decides which one is filled. A `which` of 0 is an ordinary mouse; SDL_TOUCH_MOUSEID marks
// an event SDL made from a touch.
void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
  }
  // SDL copies the event into its queue, so the local may go out of scope.
  SDL_PushEvent(&e);
}

// Positions are fractions of the window from 0 to 1, as SDL reports touches, not pixels.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&e);
}

class FrontEndInputTest : public FrontEndFixture {
 protected:
  // The base class makes the front end first; the reset then drops any press or position an
  // earlier test left behind.
  void SetUp() override {
    FrontEndFixture::SetUp();
    Input::Reset();
  }
  void TearDown() override {
    Input::Reset();
    FrontEndFixture::TearDown();
  }
  /// Pumps the queued events and applies them as a frame would.
  bool Pump() {
    // The result is kept until after BeginFrame, so the input is applied even on the pump that
    // reports the window closed.
    bool open = front_->PumpEvents();
    Input::BeginFrame();
    return open;
  }
};

TEST_F(FrontEndInputTest, MouseTouchAndKeysDriveInput) {
  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_EQ(Input::mousePosition(), Vec2(100, 200));
  // Motion carries no button state here, so the press from the earlier pump must still count as
  // held.
  PushMouse(SDL_MOUSEMOTION, 120, 210);
  Pump();
  EXPECT_TRUE(Input::GetMouseButton());
  EXPECT_EQ(Input::mousePosition(), Vec2(120, 210));
  PushMouse(SDL_MOUSEBUTTONUP, 120, 210);
  Pump();
  EXPECT_TRUE(Input::GetMouseButtonUp());

  // SDL's mouse stand-in for a touch is ignored: the finger itself drives the pointer.
  PushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);
  Pump();
  EXPECT_FALSE(Input::GetMouseButtonDown());

  // Fingers come normalised; only the first one counts until it lifts.
  PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  Pump();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  // The headless screen has no bars, so the fractions scale directly: 0.5 × 720 = 360 and 0.25 ×
  // 1280 = 320.
  EXPECT_EQ(Input::mousePosition(), Vec2(360, 320));
  // A whole tap by a second finger arrives in one pump and must neither move nor release the
  // pointer that finger 7 holds.
  PushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
  PushFinger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
  PushFinger(SDL_FINGERUP, 8, 0.2f, 0.2f);
  Pump();
  EXPECT_TRUE(Input::GetMouseButton());
  EXPECT_FALSE(Input::GetMouseButtonUp());
  EXPECT_EQ(Input::mousePosition(), Vec2(360, 320));
  PushFinger(SDL_FINGERUP, 7, 0.75f, 0.5f);
  Pump();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  // The lift brings its own position, which is applied too: 0.75 × 720 = 540 and 0.5 × 1280 = 640.
  EXPECT_EQ(Input::mousePosition(), Vec2(540, 640));

  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  Pump();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // A key held down makes SDL send further key-down events; they keep the key held but are not new
  // presses.
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE, /*repeat=*/true);
  Pump();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  PushKey(SDL_KEYUP, SDLK_ESCAPE);
  Pump();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(FrontEndInputTest, ClosingTheWindowEndsTheLoop) {
  ASSERT_TRUE(Pump());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(Pump());
  EXPECT_FALSE(Pump());  // stays closed
}

TEST(FrontEndWindowTest, OneFrontEndAtATime) {
  sdltest::UseDummyDrivers();
  std::string error;
  auto first = FrontEnd::Create({.headless = true}, error);
  ASSERT_TRUE(first) << error;
  // Creation fails with a message while `first` lives, and works again once it has been reset.
  EXPECT_FALSE(FrontEnd::Create({.headless = true}, error));
  EXPECT_FALSE(error.empty());
  first.reset();
  EXPECT_TRUE(FrontEnd::Create({.headless = true}, error)) << error;
}

// The dummy video driver gives a real (invisible) window: the letterboxed path end to end.
TEST(FrontEndWindowTest, WindowLetterboxesDrawingAndInput) {
  sdltest::UseDummyDrivers();
  // With a display variable set the answer depends on the machine, so it is checked only when
  // neither is present.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    EXPECT_FALSE(FrontEnd::DisplayAvailable());  // the dummy driver is no display
  }
  World world;
  auto* cam = world.CreateObject("Camera")->AddComponent<Camera>();
  cam->backgroundColor = {0, 0, 0.5f, 1};
  auto* r = world.CreateObject("Piece")->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::FromImage("red", Image(100, 100, Color(1, 0, 0, 1)));

  std::string error;
  auto front =
      FrontEnd::Create({.headless = false, .windowWidth = 900, .windowHeight = 800}, error);
  if (!front) GTEST_SKIP() << "no window under the dummy driver: " << error;
  front->Draw(world);
  front->Present();
  auto file = std::filesystem::temp_directory_path() /
              ("cascade_window_" + std::to_string(std::random_device{}()) + ".png");
  ASSERT_TRUE(front->SavePNG(file.string(), error)) << error;
  Image frame = sdltest::LoadPng(file.string());
  // Removed right after loading, so a failed check below leaves no file behind.
  std::filesystem::remove(file);
  // The saved frame has the logical size, not the window's 900 × 800, and holds no bars.
  ASSERT_EQ(frame.Width(), 720);
  EXPECT_EQ(frame.Get(360, 640), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(frame.Get(10, 10), (Pixel{0, 0, 128, 255}));

  // 900 × 800: scale 0.625 with 225-pixel bars at the sides.
  Input::Reset();
  // Taking off the bar leaves 45, and 45 / 0.625 = 72; vertically 400 / 0.625 = 640.
  PushMouse(SDL_MOUSEBUTTONDOWN, 225 + 45, 400);
  front->PumpEvents();
  Input::BeginFrame();
  EXPECT_EQ(Input::mousePosition(), Vec2(72, 640));
  // The release and the new press reach Input in a single pump, yet they show in two successive
  // frames, release first, so neither is lost.
  PushMouse(SDL_MOUSEBUTTONUP, 225 + 45, 400);
  PushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);  // normalised to the whole window, bars included
  front->PumpEvents();
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  // 0.5 × 900 = 450, less the bar 225, over 0.625 gives 360; 0.25 × 800 = 200 over 0.625 gives
  // 320.
  EXPECT_EQ(Input::mousePosition(), Vec2(360, 320));
  // The finger is still down, so the held pointer is cleared before other tests run.
  Input::Reset();
}

}  // namespace
}  // namespace cascade
