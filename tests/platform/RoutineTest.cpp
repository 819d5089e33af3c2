// Timed routines: each awaitable's timing, nesting and stopping.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {
namespace {

// Coroutines are started on a host component and the world is advanced by whole frames, so that
// every wait can be checked as an exact frame count. StartCoroutine runs a routine at once up to
// its first wait, and the scheduler then resumes it from within World's frames. Routines report
// through pointers to locals of the test, which outlive them. A routine's life is tied to its
// host: deactivating or destroying the object ends it, and the scheduler's count must then return
// to zero.
struct Host : Component {};

class RoutineTest : public ::testing::Test {
 protected:
  World world;
  // Uses world in its initialiser, so it has to be declared after it.
  Host* host = world.CreateObject("host")->AddComponent<Host>();
  static constexpr double dt = 1.0 / 60;
  // The frame on which `done` became true, counting frames from now.
  int FramesUntil(const bool& done, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      world.Frame(dt);
      if (done) return i;
    }
    return -1;
  }
};

Routine WaitSeconds(double s, bool* done) {
  co_await WaitForSeconds(s);
  *done = true;
}
Routine WaitReal(double s, bool* done) {
  co_await WaitForSecondsRealtime(s);
  *done = true;
}

TEST_F(RoutineTest, StartRunsToTheFirstWait) {
  int steps = 0;
  // State comes in as parameters, not captures: a coroutine copies its parameters into its own
  // frame, but captures stay in the lambda object and would dangle if that died first.
  auto body = [](int* n) -> Routine {
    ++*n;
    co_await NextFrame{};
    ++*n;
  };
  host->StartCoroutine(body(&steps));
  EXPECT_EQ(steps, 1);
  world.Frame(dt);
  EXPECT_EQ(steps, 2);
}

// At half speed a frame of 1/60 s adds 1/120 scaled seconds, so 0.5 s takes 60 frames, while the
// real-time wait ends after 30. Rounding in the summed time must not cost a 61st frame.
TEST_F(RoutineTest, SecondsFollowTheTimeScale) {
  bool scaled = false, real = false;
  Time::timeScale = 0.5f;
  host->StartCoroutine(WaitSeconds(0.5, &scaled));
  host->StartCoroutine(WaitReal(0.5, &real));
  int frames = 0;
  while (!scaled && frames < 200) {
    world.Frame(dt);
    ++frames;
    if (frames == 30) {
      EXPECT_TRUE(real) << "real time: 30 frames of 1/60 s";
    }
  }
  EXPECT_EQ(frames, 60) << "0.5 scaled seconds at half speed are 60 frames, not a frame later";
}

TEST_F(RoutineTest, ZeroTimeScaleHoldsScaledWaits) {
  bool done = false;
  Time::timeScale = 0;
  host->StartCoroutine(WaitSeconds(0.1, &done));
  // Sixty frames pass without any scaled time, so the wait still has its full 0.1 s, or 6 frames,
  // to go afterwards.
  world.Step(1.0, dt);
  EXPECT_FALSE(done);
  Time::timeScale = 1;
  EXPECT_EQ(FramesUntil(done), 6);
}

// Even a wait of zero gives up control once, so a loop around such a wait cannot spin within one
// frame.
TEST_F(RoutineTest, ZeroSecondsWaitsOneFrame) {
  bool done = false;
  host->StartCoroutine(WaitSeconds(0, &done));
  EXPECT_FALSE(done);
  EXPECT_EQ(FramesUntil(done), 1);
}

TEST_F(RoutineTest, ConditionsArePolledOncePerFrame) {
  int polls = 0;
  bool flag = false, untilDone = false, whileDone = false;
  auto until = [](int* p, bool* f, bool* d) -> Routine {
    co_await WaitUntil([p, f] {
      ++*p;
      return *f;
    });
    *d = true;
  };
  auto whileR = [](bool* f, bool* d) -> Routine {
    co_await WaitWhile([f] { return !*f; });
    *d = true;
  };
  host->StartCoroutine(until(&polls, &flag, &untilDone));
  host->StartCoroutine(whileR(&flag, &whileDone));
  world.Step(5 * dt, dt);
  // Five frames, five polls: the condition is not tested at the start, and not twice in a frame.
  EXPECT_EQ(polls, 5);
  EXPECT_FALSE(untilDone);
  flag = true;
  world.Frame(dt);
  EXPECT_TRUE(untilDone);
  EXPECT_TRUE(whileDone);
}

TEST_F(RoutineTest, NamedConditionsMayOwnWhatTheyCapture) {
  auto flag = std::make_shared<bool>(false);
  bool done = false;
  auto body = [](std::shared_ptr<bool> f, bool* d) -> Routine {
    auto open = [f] { return *f; };  // named: see the note in Routine.h
    co_await WaitUntil(open);
    *d = true;
  };
  host->StartCoroutine(body(flag, &done));
  world.Step(3 * dt, dt);
  EXPECT_FALSE(done);
  *flag = true;
  world.Frame(dt);
  EXPECT_TRUE(done);
  // The routine's parameter, the lambda's capture and any copy held by the wait are all gone once
  // the routine ends, leaving only the test's own pointer.
  EXPECT_EQ(flag.use_count(), 1) << "the condition let go of its capture";
}

// Needs no base class, only a keepWaiting method. It counts down before comparing, so 3 gives
// true, true, false and the wait ends on the third poll.
struct Countdown {
  int* left;
  bool keepWaiting() { return --*left > 0; }
};
// Awaited through a shared_ptr, so the test can keep hold of the condition and open it from
// outside.
struct SharedCondition : CustomYieldInstruction {
  bool open = false;
  bool keepWaiting() override { return !open; }
};

TEST_F(RoutineTest, ObjectsWithKeepWaiting) {
  int left = 3;
  bool done = false, sharedDone = false;
  auto r = [](int* l, bool* d) -> Routine {
    co_await Countdown{l};
    *d = true;
  };
  auto cond = std::make_shared<SharedCondition>();
  auto s = [](std::shared_ptr<SharedCondition> c, bool* d) -> Routine {
    co_await c;
    *d = true;
  };
  host->StartCoroutine(r(&left, &done));
  host->StartCoroutine(s(cond, &sharedDone));
  EXPECT_EQ(FramesUntil(done), 3);
  EXPECT_FALSE(sharedDone);
  cond->open = true;
  world.Frame(dt);
  EXPECT_TRUE(sharedDone);
}

// Each step appends a digit to order, so the final number spells out the sequence: 0, 1, 12, 123.
// With a wait of 0 the routine never suspends.
Routine Child(int* order, double wait) {
  *order = *order * 10 + 1;
  if (wait > 0) co_await WaitForSeconds(wait);
  *order = *order * 10 + 2;
}
Routine Parent(int* order, double wait) {
  co_await Child(order, wait);
  *order = *order * 10 + 3;
}

TEST_F(RoutineTest, AwaitingARoutineWaitsForItsEnd) {
  int order = 0;
  host->StartCoroutine(Parent(&order, 0));
  EXPECT_EQ(order, 123) << "a child that never waits lets the parent go on at once";
  order = 0;
  host->StartCoroutine(Parent(&order, 0.1));
  EXPECT_EQ(order, 1);
  // 0.1 s is 6 frames: after 5 the child is still waiting, and the next two cover the frame on
  // which it ends.
  world.Step(5 * dt, dt);
  EXPECT_EQ(order, 1);
  world.Step(2 * dt, dt);
  EXPECT_EQ(order, 123) << "the parent goes on in the frame the child ends";
}

TEST_F(RoutineTest, AwaitingAHandle) {
  int order = 0;
  Coroutine c = host->StartCoroutine(Child(&order, 0.05));
  bool after = false;
  auto waiter = [](Coroutine h, bool* a) -> Routine {
    co_await h;
    *a = true;
  };
  host->StartCoroutine(waiter(c, &after));
  EXPECT_TRUE(c.IsRunning());
  // 0.05 s is 3 frames, and the waiter goes on in the same frame in which the awaited routine
  // ends, not one later.
  EXPECT_EQ(FramesUntil(after), 3);
  EXPECT_FALSE(c.IsRunning());
}

// Each level awaits the next, so Chain(3) makes four nested routines and adds exactly one leaf,
// without ever suspending.
Routine Chain(int depth, int* leaves) {
  if (depth == 0) {
    ++*leaves;
    co_return;
  }
  co_await Chain(depth - 1, leaves);
}

TEST_F(RoutineTest, LongChainsThatNeverWaitDoNotGrowTheStack) {
  int leaves = 0;
  for (int i = 0; i < 20000; ++i) host->StartCoroutine(Chain(3, &leaves));
  EXPECT_EQ(leaves, 20000);
  auto loop = [](int* n) -> Routine {
    // One routine awaits 100000 children that finish at once. If going back to the parent were an
    // ordinary nested call, each round would leave frames on the stack until it overflowed.
    for (int i = 0; i < 100000; ++i) co_await Chain(1, n);
  };
  leaves = 0;
  host->StartCoroutine(loop(&leaves));
  EXPECT_EQ(leaves, 100000);
}

// Counts after the wait, so starting it adds nothing and each frame adds one. It has no end of its
// own and runs until it is stopped.
Routine Forever(int* ticks) {
  for (;;) {
    co_await NextFrame{};
    ++*ticks;
  }
}

TEST_F(RoutineTest, StopOnDeactivateAndDestroy) {
  int ticks = 0;
  host->StartCoroutine(Forever(&ticks));
  world.Step(3 * dt, dt);
  EXPECT_EQ(ticks, 3);
  host->gameObject()->SetActive(false);
  world.Step(3 * dt, dt);
  EXPECT_EQ(ticks, 3);
  host->gameObject()->SetActive(true);
  world.Step(3 * dt, dt);
  EXPECT_EQ(ticks, 3) << "routines do not come back on activation";
  host->StartCoroutine(Forever(&ticks));
  world.Frame(dt);
  EXPECT_EQ(ticks, 4);
  // Destruction is deferred, so the next frame still adds the fifth tick before the routine goes.
  Destroy(host->gameObject());
  world.Step(3 * dt, dt);
  EXPECT_EQ(ticks, 5) << "destroy takes effect at the end of the frame it was asked in";
  EXPECT_EQ(world.scheduler().Count(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
  int ticks = 0;
  host->gameObject()->SetActive(false);
  Coroutine c = host->StartCoroutine(Forever(&ticks));
  // A refused start gives back an empty handle and leaves nothing in the scheduler.
  EXPECT_FALSE(c);
  EXPECT_EQ(world.scheduler().Count(), 0u);
}

// The routine is stopped while it is still executing. It runs on to its next co_await and is not
// resumed from there, so the second increment is never reached.
TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
  int ticks = 0;
  auto body = [](Host* h, int* t) -> Routine {
    co_await NextFrame{};
    ++*t;
    h->gameObject()->SetActive(false);  // stops this very routine
    co_await NextFrame{};
    ++*t;
  };
  host->StartCoroutine(body(host, &ticks));
  world.Step(5 * dt, dt);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(world.scheduler().Count(), 0u);
}

TEST_F(RoutineTest, StopCoroutineAndExceptions) {
  int ticks = 0;
  Coroutine c = host->StartCoroutine(Forever(&ticks));
  world.Frame(dt);
  host->StopCoroutine(c);
  world.Step(3 * dt, dt);
  EXPECT_EQ(ticks, 1);
  auto thrower = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  {
    LogCapture log;  // the failure is reported, and only reported
    host->StartCoroutine(thrower());
    // The exception is thrown inside a resume and must not come out of Step, or one broken routine
    // would end the frame for the rest.
    world.Step(2 * dt, dt);  // reported, and the routine ends; the loop goes on
    EXPECT_TRUE(log.Contains("routine: the routine on")) << "a failed routine is named";
    EXPECT_TRUE(log.Contains("boom"));
  }
  EXPECT_EQ(world.scheduler().Count(), 0u);
}

TEST_F(RoutineTest, EndOfFrameAndFixedStepWaits) {
  std::vector<long> eofFrames, fixedSteps;
  auto eof = [](std::vector<long>* f) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await WaitForEndOfFrame{};
      f->push_back(Time::frameCount);
    }
  };
  auto fixed = [](std::vector<long>* f) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await WaitForFixedUpdate{};
      f->push_back(Time::fixedStepCount);
    }
  };
  host->StartCoroutine(eof(&eofFrames));
  host->StartCoroutine(fixed(&fixedSteps));
  // The first wait for the end of the frame ends in frame 1 itself. Although this frame holds two
  // fixed steps, the routine is resumed in each, so no step number is skipped.
  world.Frame(0.05);  // two fixed steps in one frame
  world.Frame(0.05);
  world.Frame(0.05);
  EXPECT_EQ(eofFrames, (std::vector<long>{1, 2, 3})) << "one end of frame each, from this frame";
  EXPECT_EQ(fixedSteps, (std::vector<long>{1, 2, 3})) << "one fixed step each";
}

// Routines due on one frame go on in the order they started, whatever they waited for: short
// and long waits (past a few seconds), frame waits, and with routines ending between them.
TEST_F(RoutineTest, DueRoutinesGoOnInStartOrder) {
  // The log is filled in the order in which routines resume, which makes it the thing under test,
  // not just a record.
  struct Resumed {
    long frame;
    int id;
  };
  std::vector<Resumed> log;
  auto seconds = [](double s, int id, std::vector<Resumed>* out) -> Routine {
    co_await WaitForSeconds(s);
    out->push_back({Time::frameCount, id});
    co_await WaitForSeconds(s);  // a second lap, after others ended and left their places
    out->push_back({Time::frameCount, id});
  };
  // Forty single-frame waits end on frame 40, amid the timed routines.
  auto frames = [](int id, std::vector<Resumed>* out) -> Routine {
    for (int i = 0; i < 40; ++i) co_await NextFrame{};
    out->push_back({Time::frameCount, id});
  };
  const double waits[] = {0.5, 6.0, 0.1, 0.25, 5.0};
  constexpr int kRoutines = 200;  // more than one word of flags
  for (int id = 0; id < kRoutines; ++id) {
    if (id % 7 == 0)
      host->StartCoroutine(frames(id, &log));
    else
      host->StartCoroutine(seconds(waits[id % 5], id, &log));
  }
  // 13 s is enough for the slowest routine, two laps of 6 s each.
  world.Step(13.0, dt);
  // A wait of s seconds ends on the first frame at or after s, and one starting on frame f
  // counts from f.
  auto endFrame = [](long from, double s) {
    // At least one frame passes even for a tiny wait. The 1e-9 keeps rounding from adding a frame:
    // from 0, a wait of 0.25 s ends on frame 15, and a second lap from there on frame 30.
    long f = from + 1;
    while (f * dt + 1e-9 < s + from * dt) ++f;
    return f;
  };
  size_t resumes = 0;
  // Timed routines log twice and frame routines once: 29 ids are multiples of 7, so 171 × 2 + 29 =
  // 371 entries.
  for (int id = 0; id < kRoutines; ++id) resumes += id % 7 == 0 ? 1 : 2;
  ASSERT_EQ(log.size(), resumes);
  std::vector<int> laps(kRoutines, 0);
  for (size_t i = 0; i < log.size(); ++i) {
    const Resumed& r = log[i];
    if (i > 0) {
      EXPECT_LE(log[i - 1].frame, r.frame);
      if (log[i - 1].frame == r.frame) {
        // Ids are given out in start order, so within a frame they must strictly rise. That also
        // rules out a routine resuming twice in one frame.
        EXPECT_LT(log[i - 1].id, r.id) << "frame " << r.frame << ": out of start order";
      }
    }
    const int lap = laps[r.id]++;
    if (r.id % 7 == 0) {
      EXPECT_EQ(r.frame, 40) << "routine " << r.id;
      continue;
    }
    const double s = waits[r.id % 5];
    const long first = endFrame(0, s);
    // The second lap counts from the frame on which the first really ended, not from 2 × s after
    // the start, because each lap is rounded up to a whole frame.
    EXPECT_EQ(r.frame, lap == 0 ? first : endFrame(first, s))
        << "routine " << r.id << " lap " << lap;
  }
  EXPECT_EQ(world.scheduler().Count(), 0u);
}

}  // namespace
}  // namespace cascade
