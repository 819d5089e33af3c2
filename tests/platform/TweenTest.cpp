// Tweens: timing and time scale, start values, kill by target, target lifetimes, capacity,
// loops, easing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Rendering.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

// One frame at 60 per second, so 30 frames are half a second and the frame counts below can be
// read as times.
constexpr double kFrame = 1.0 / 60;

// The world member is constructed before SetUp runs, so Install, which is given no world, finds
// this one. From then on tweens advance when world.Frame is called.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The number is how many tweens may run at once. It is far more than these tests need, except
    // the one that sets its own small limit.
    Tweens::Init(800);
    Tweens::Install();
  }
  // Tweens are held outside the fixture, and their callbacks capture locals of a test body that
  // has ended by now, so none may be left for the next test.
  void TearDown() override { Tweens::KillAll(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  World world;
};

// Two equal moves of 0.5 s run at half speed. The unscaled one ends after 30 frames, the scaled
// one after 60. Each is checked one frame before its end and at its end.
TEST_F(TweenTest, DurationsFollowTheTimeScaleUnlessUnscaled) {
  Time::timeScale = 0.5f;
  SceneObject* a = world.CreateObject("A");
  SceneObject* b = world.CreateObject("B");
  bool scaledDone = false, unscaledDone = false;
  Tween scaled = Tweens::Move(a->transform(), {2, 0}, 0.5f).OnComplete([&] { scaledDone = true; });
  Tween unscaled = Tweens::Move(b->transform(), {2, 0}, 0.5f).SetUpdate(true).OnComplete([&] {
    unscaledDone = true;
  });
  Frames(29);
  EXPECT_TRUE(unscaled.IsActive());
  Frames(1);  // 0.5 s of real time
  EXPECT_TRUE(unscaledDone);
  EXPECT_FALSE(unscaled.IsActive());
  EXPECT_EQ(b->transform().position(), Vec3(2, 0));
  // 59 frames so far, which is about 0.49 s of game time.
  Frames(29);
  EXPECT_TRUE(scaled.IsActive()) << "0.5 game seconds take a whole second at half speed";
  EXPECT_FALSE(scaledDone);
  Frames(1);
  EXPECT_TRUE(scaledDone);
  EXPECT_EQ(a->transform().position(), Vec3(2, 0));
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// A tween must read its start value when it begins to move, not when it is created.
TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  SceneObject* o = world.CreateObject("A");
  Tweens::MoveLocal(o->transform(), {10, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear);
  Frames(15);
  o->transform().localPosition = {4, 0};  // moved by someone else during the delay
  // 29 frames in total, about 0.48 s, so the delay of 0.5 s is still running.
  Frames(14);
  EXPECT_EQ(o->transform().localPosition, Vec3(4, 0)) << "untouched during the delay";
  Frames(31);  // 0.5 s delay + 0.5 s of the tween
  // Halfway from 4 to 10 is 7. A start value taken at creation would give 5, halfway from 0 to 10.
  EXPECT_NEAR(o->transform().localPosition.x, 7, 1e-3);
  Frames(30);
  EXPECT_NEAR(o->transform().localPosition.x, 10, 1e-6);
}

// The target is the object or component the tween was made for. Moves and scales belong to the
// SceneObject, a fade to its renderer, so killing by object leaves the fade running.
TEST_F(TweenTest, KillByTargetHitsOnlyThatTarget) {
  SceneObject* a = world.CreateObject("A");
  SceneObject* b = world.CreateObject("B");
  auto* sprite = a->AddComponent<SpriteRenderer>();
  Tween moveA = Tweens::Move(a->transform(), {1, 1}, 1);
  Tween scaleA = Tweens::Scale(a->transform(), {2, 2}, 1);
  Tween fadeA = Tweens::Fade(*sprite, 0, 1);
  Tween moveB = Tweens::Move(b->transform(), {1, 1}, 1);
  Frames(10);
  EXPECT_EQ(Tweens::Kill(a), 2);
  EXPECT_FALSE(moveA.IsActive());
  EXPECT_FALSE(scaleA.IsActive());
  EXPECT_TRUE(fadeA.IsActive()) << "a renderer's tweens are killed through the renderer";
  EXPECT_TRUE(moveB.IsActive());
  Vec3 frozen = a->transform().position();
  Frames(10);
  EXPECT_EQ(a->transform().position(), frozen);

  int completed = 0;
  // A callback can be added while the tween is already running.
  fadeA.OnComplete([&] { ++completed; });
  EXPECT_EQ(Tweens::Kill(sprite, true), 1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(sprite->color.a, 0) << "killing with complete jumps to the end";
  // The killed tween no longer counts, even though no frame has run in between.
  EXPECT_EQ(Tweens::Kill(sprite), 0);
}

// Four kinds of tween are tied to the object or to its text component. When the object is
// destroyed they must stop without calling OnComplete.
TEST_F(TweenTest, DestroyedTargetEndsSilently) {
  SceneObject* o = world.CreateObject("A");
  auto* text = o->AddComponent<TextRenderer>();
  int completed = 0, updates = 0;
  Tweens::Move(o->transform(), {5, 0}, 1).OnComplete([&] { ++completed; });
  Tweens::Fade(*text, 0, 1).OnComplete([&] { ++completed; });
  Tweens::Value(
      0, 1, 1, [&](float) { ++updates; }, text)
      .OnComplete([&] { ++completed; });
  Tweens::DelayedCall(
      0.5f, [&] { ++completed; }, o);
  // Ten frames are about 0.17 s, so none of the four has finished before the destroy.
  Frames(10);
  int updatesBefore = updates;
  world.Destroy(o);
  // Two seconds, longer than any of the durations, so a tween that had survived would have
  // completed.
  Frames(120);
  EXPECT_EQ(completed, 0);
  // Destroy takes effect at the end of a frame, which gives the value callback one more update.
  EXPECT_EQ(updates, updatesBefore + 1) << "the frame of the destroy still runs";
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// With no slot free, a new tween jumps to its end and reports completion instead of being lost, so
// code waiting for the callback goes on.
TEST_F(TweenTest, FullCapacityEndsNewTweensAtOnce) {
  Tweens::Init(3);
  std::vector<Tween> running;
  for (int i = 0; i < 3; ++i) running.push_back(Tweens::Value(0, 1, 1, [](float) {}));
  SceneObject* o = world.CreateObject("A");
  int completed = 0;
  // The result is checked without running a frame: the position is final and the callback has run,
  // though it was attached after Move had returned.
  Tween over = Tweens::Move(o->transform(), {3, 4}, 1).OnComplete([&] { ++completed; });
  EXPECT_EQ(o->transform().position(), Vec3(3, 4));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(over.IsActive());
  bool called = false;
  // Runs at once too, in spite of its five seconds.
  Tweens::DelayedCall(5, [&] { called = true; });
  EXPECT_TRUE(called);
  for (const Tween& t : running) EXPECT_TRUE(t.IsActive());

  // A freed slot is reused; the old handle must not reach the new tween.
  Tween old = running[1];
  old.Kill();
  // All other slots are taken, so this tween must use the one just freed.
  Tween fresh = Tweens::Value(0, 1, 1, [](float) {});
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(old.IsActive());
  // The old handle still refers to that slot, so it has to notice that the slot now holds a
  // different tween and do nothing.
  old.Kill();
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 3);
}

TEST_F(TweenTest, LoopsAndYoyo) {
  struct Case {
    // A count of -1 repeats without end.
    int loops;
    bool yoyo;
    double at;  // seconds
    float expected;
    bool active;
  };
  // With yoyo every second loop runs backwards: at 1.25 s the second loop is a quarter done,
  // giving 1 - 0.25 = 0.75. Two yoyo loops therefore end at 0 and three end at 1. Without yoyo
  // each loop starts again from 0.
  const Case cases[] = {
      {2, true, 0.5, 0.5f, true},     {2, true, 1.25, 0.75f, true},    {2, true, 2.5, 0, false},
      {3, true, 3.0, 1, false},       {3, false, 1.25, 0.25f, true},   {3, false, 3.5, 1, false},
      {-1, true, 10.25, 0.25f, true}, {-1, false, 10.25, 0.25f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loops " << c.loops << " yoyo " << c.yoyo << " at " << c.at);
    // Each case gets its own world, and tweens must be installed there before one is made.
    World w;
    Tweens::Install();
    // Lies outside the range from 0 to 1, so it shows if the update callback did not run.
    float value = -1;
    int completed = 0;
    Tween t = Tweens::Value(0, 1, 1, [&](float v) { value = v; })
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.yoyo)
                  .OnComplete([&] { ++completed; });
    w.Step(c.at, 1.0 / 4);  // quarter steps land exactly on the sample times
    EXPECT_NEAR(value, c.expected, 1e-5);
    EXPECT_EQ(t.IsActive(), c.active);
    // OnComplete belongs to the whole tween, not to each loop, so it runs once at the end or not
    // at all.
    EXPECT_EQ(completed, c.active ? 0 : 1);
  }
}

TEST_F(TweenTest, ColoursAndFadesOfRenderersAndGraphics) {
  SceneObject* o = world.CreateObject("A");
  auto* sprite = o->AddComponent<SpriteRenderer>();
  auto* image = o->AddComponent<UIImage>();
  sprite->color = {1, 0, 0, 1};
  image->color = {0, 0, 1, 1};
  Tweens::Fade(*sprite, 0, 1).SetEase(Ease::Linear);
  Tweens::Color(*image, {1, 1, 1, 0.5f}, 1).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(sprite->color.a, 0.5f, 1e-4);
  EXPECT_EQ(sprite->color.r, 1) << "a fade leaves the tint alone";
  EXPECT_NEAR(image->color.r, 0.5f, 1e-4);
  // Alpha goes from 1 to 0.5, so it is 0.75 halfway.
  EXPECT_NEAR(image->color.a, 0.75f, 1e-4);
  Frames(30);
  // Compared exactly: the last update must set the end value itself, not a result that is off by
  // rounding.
  EXPECT_EQ(image->color, Color(1, 1, 1, 0.5f));
}

// Checks by frame number when delayed calls run, both with the game paused and with a call made
// inside another call.
TEST_F(TweenTest, DelayedCallsAndChainsRunOnTheFrameLoop) {
  std::vector<long> calls;
  Tweens::DelayedCall(0.5f, [&] {
    calls.push_back(Time::frameCount);
    // Made during an update: starts in the next one.
    Tweens::DelayedCall(0, [&] { calls.push_back(Time::frameCount); });
  });
  Tweens::DelayedCall(0.25f, [&] { calls.push_back(-1); }).SetUpdate(true);
  Time::timeScale = 0;
  Frames(15);
  EXPECT_EQ(calls, (std::vector<long>{-1})) << "unscaled calls run while the game is paused";
  Time::timeScale = 1;
  Frames(31);
  // The pause takes 15 frames, and 0.5 s of game time takes 30 more, so the first call lands on
  // frame 45. The call made inside it has no delay but still waits for frame 46.
  EXPECT_EQ(calls, (std::vector<long>{-1, 45, 46}));
}

TEST_F(TweenTest, TweensLiveWithTheirWorld) {
  Tweens::Install();  // a second install in the same world adds nothing
  SceneObject* o = world.CreateObject("A");
  Tweens::MoveLocal(o->transform(), {1, 0}, 1).SetEase(Ease::Linear);
  Frames(30);
  // If the second install had added another update per frame, the move would have finished by now.
  EXPECT_NEAR(o->transform().localPosition.x, 0.5f, 1e-4);
  {
    World other;
    Tweens::Install();
    Tweens::Value(0, 1, 10, [](float) {});
  }
  // The count is for all tweens, so it covers the half-done move of the first world as well as the
  // ten-second one.
  EXPECT_EQ(Tweens::ActiveCount(), 0) << "tweens of a world that went away are dropped";
}

// Properties that hold for each listed curve: exact end values, input outside 0 to 1 clamped, and
// a name that converts back to the same curve.
TEST(EasingTest, CurvesMeetTheirEndpoints) {
  const Ease all[] = {
      Ease::Linear,     Ease::InSine,       Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
      Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
      Ease::InQuart,    Ease::OutQuart,     Ease::InOutQuart, Ease::InExpo,    Ease::OutExpo,
      Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,    Ease::InOutBack, Ease::InElastic,
      Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,   Ease::OutBounce, Ease::InOutBounce,
  };
  for (Ease e : all) {
    SCOPED_TRACE(EaseName(e));
    EXPECT_EQ(Evaluate(e, 0), 0);
    EXPECT_EQ(Evaluate(e, 1), 1);
    EXPECT_EQ(Evaluate(e, -1), 0);
    EXPECT_EQ(Evaluate(e, 2), 1);
    // No jump at the ends: a typo in a curve shows up here.
    EXPECT_NEAR(Evaluate(e, 1e-3f), 0, 0.01);
    EXPECT_NEAR(Evaluate(e, 1 - 1e-3f), 1, 0.01);
    // True for names that begin with "InOut". Those curves join two mirrored halves, so they pass
    // through the middle.
    if (std::string(EaseName(e)).rfind("InOut", 0) == 0) {
      EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5);
    }
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
  }
  // An unknown name gives the linear curve and not an error.
  EXPECT_EQ(EaseFromName("NoSuchCurve"), Ease::Linear);
}

// Values that tell the curves apart, worked out by formula: OutQuad at 0.5 is 1 - 0.5 * 0.5 =
// 0.75, and InExpo is 2 to the power of -5 = 0.03125. In and Out of one family mirror each other,
// so the two Bounce values add up to 1, as do the two Back values.
TEST(EasingTest, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutElastic, 0.5f, 1.015625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5);
  }
}

}  // namespace
}  // namespace cascade
