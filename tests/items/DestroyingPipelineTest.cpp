// The destroying pipeline: order of the queue, the waits of a group, callbacks, the mascot, and
// pieces or the pipeline itself going away meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardTestData.h"
#include "core/LevelManager.h"
#include "items/DestroyingPipeline.h"
#include "level/LevelData.h"
#include "matching/MatchTestBoard.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "targets/TargetCounter.h"

namespace cascade {
namespace {

/// Answers false on its first check: the routine goes on at the next frame.
struct NextFrameWait {
  // Static, so it counts across all instances until reset. Only default construction adds to it;
  // the implicit copy constructor does not.
  static inline int made = 0;
  NextFrameWait() { ++made; }
  bool keepWaiting() { return false; }
};

/// Holds the routine while `hold` is set.
struct HeldWait {
  // Static, so a test can open the wait after the pipeline has made its own instance of it.
  static inline bool hold = false;
  bool keepWaiting() { return hold; }
};

// Runs a real pipeline on a small board. Tests queue groups, step the world frame by frame, and
// compare what the recording target was told with the frame number at that moment.
class DestroyingPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    NextFrameWait::made = 0;
    HeldWait::hold = false;
    // Each row is the one above shifted by one letter, so no letter repeats within a row or a
    // column.
    board = std::make_unique<test::MatchBoard>(world, test::Grid(5, 3),
                                               std::vector<std::string>{"abcde", "bcdea", "cdeab"});
    ASSERT_EQ(board->error, "");
    mascot = world.CreateObject("Pim")->AddComponent<Animator>();
    // The lambda captures the fixture, so TearDown has to clear this static hook before the
    // fixture goes away.
    DestroyingPipeline::FindMascot = [this] { return mascot; };
    level.TargetCounters.push_back(std::make_shared<Recorder>(*this));
    LevelData::THIS = &level;
    pipeline = world.CreateObject("Pipeline")->AddComponent<DestroyingPipeline>();
    // This step counts too: `frame` is already 1 when a test body starts.
    Step();
    ASSERT_EQ(DestroyingPipeline::THIS, pipeline);
  }
  void TearDown() override {
    DestroyingPipeline::FindMascot = nullptr;
    LevelData::THIS = nullptr;
  }

  // The counter goes up before the world runs, so whatever is recorded during a world frame
  // carries that frame's number.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      ++frame;
      world.Frame(1.0 / 60);
    }
  }
  /// Steps until `done` or a second of frames has passed.
  void StepUntil(const std::function<bool()>& done) {
    // Checks before each step, so a condition that already holds costs no frame. Running out of
    // frames is not reported here; callers have to assert the outcome themselves.
    for (int i = 0; i < 60 && !done(); ++i) Step();
  }
  std::vector<Item*> Pieces(int row, int count) {
    std::vector<Item*> out;
    for (int col = 0; col < count; ++col) out.push_back(board->At(col, row));
    return out;
  }
  /// Frame in which `item` was destroyed; -1 when it was not.
  int DestroyedAt(const Item* item) const {
    // Only addresses are compared, so a piece that no longer exists can still be asked about.
    int at = -1, times = 0;
    for (const auto& [piece, when] : destroyed)
      if (piece == item) at = when, ++times;
    EXPECT_LE(times, 1) << "destroyed twice";
    return at;
  }

  struct Report {
    std::vector<Square*> squares;
    int frame;
  };
  struct Destroyed {
    Item* item;
    int frame;
  };

  /// A target that writes down what it is told, and when.
  struct Recorder : TargetCounter {
    explicit Recorder(DestroyingPipelineTest& t)
        : TargetCounter("", 0, {}, -1, std::nullopt, false, TargetObject{}), test(t) {}
    // Being told of an item is what these tests take as its destruction; `destroyed` is filled
    // nowhere else.
    void CheckTarget(const std::vector<Item*>& items) override {
      for (Item* item : items) test.destroyed.push_back({item, test.frame});
    }
    void CheckTarget(const std::vector<Square*>& squares, bool) override {
      test.reports.push_back({squares, test.frame});
    }
    DestroyingPipelineTest& test;
  };

  // Declared before the board that is built on it, so the board is destroyed first.
  World world;
  LevelData level;
  std::unique_ptr<test::MatchBoard> board;
  Animator* mascot = nullptr;
  DestroyingPipeline* pipeline = nullptr;
  int frame = 0;
  std::vector<Report> reports;
  std::vector<Destroyed> destroyed;
};

TEST_F(DestroyingPipelineTest, AGroupWithoutWaitsIsDoneWithinOneFrame) {
  std::vector<Item*> five = Pieces(0, 5);
  std::vector<Item*> listed = five;
  listed.push_back(five[0]);  // listed twice, destroyed once
  int doneAt = -1;
  pipeline->DestroyItems(listed, {}, [&] { doneAt = frame; });
  StepUntil([&] { return doneAt >= 0; });

  ASSERT_GE(doneAt, 0);
  for (Item* item : five) EXPECT_EQ(DestroyedAt(item), doneAt);
  ASSERT_EQ(reports.size(), 1u) << "the squares go to the targets once, as one group";
  std::vector<Square*> squares;
  for (Item* item : listed) squares.push_back(item->square.get());
  // The report keeps the duplicate: six squares for five pieces, the first one listed again at the
  // end. Only the destruction skips the repeat.
  EXPECT_EQ(reports[0].squares, squares);
  EXPECT_EQ(reports[0].frame, doneAt);
  EXPECT_TRUE(mascot->GetBool(DestroyingPipeline::OKEY_HAND));
  EXPECT_FALSE(mascot->GetBool(DestroyingPipeline::WOW));
  EXPECT_TRUE(pipeline->pipeline.empty());
}

TEST_F(DestroyingPipelineTest, GroupsQueuedTogetherSkipTheOneMovingUpEachPass) {
  struct Case {
    int groups;
    std::vector<std::string> passes;  // names of the groups done, pass by pass
    bool wowFirst;                    // the first pass ends with the wow pose
  };
  // A finished group leaves the queue and the next one moves into its place, which the pass then
  // steps over. With seven, A goes and B moves up, so C is next, then E and G. B, D and F remain:
  // the second pass takes B and F, the third D.
  const Case cases[] = {
      {1, {"A"}, false},
      {2, {"A", "B"}, false},
      {3, {"AC", "B"}, false},
      {7, {"ACEG", "BF", "D"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    // The same animator serves every case, so a pose left from the previous one would satisfy the
    // checks below.
    mascot->SetBool(DestroyingPipeline::OKEY_HAND, false);
    mascot->SetBool(DestroyingPipeline::WOW, false);
    std::vector<std::pair<char, int>> done;
    for (int i = 0; i < c.groups; ++i) {
      const char name = static_cast<char>('A' + i);
      // The groups are empty, so only their callbacks show when each was done. `name` is captured
      // by value because it ends with the loop iteration.
      pipeline->DestroyItems({}, {}, [&done, name, this] { done.push_back({name, frame}); });
    }
    StepUntil([&] { return done.size() == static_cast<size_t>(c.groups); });
    ASSERT_EQ(done.size(), static_cast<size_t>(c.groups));

    std::vector<std::string> passes;
    for (size_t i = 0; i < done.size(); ++i) {
      // A new frame number starts a new pass: A and C in one frame and B in the next give "AC",
      // "B".
      if (i == 0 || done[i].second != done[i - 1].second) passes.emplace_back();
      passes.back() += done[i].first;
    }
    EXPECT_EQ(passes, c.passes);
    // Read after all passes. With seven groups the wow pose from the first pass is still set when
    // the last pass sets the hand, so both are true.
    EXPECT_EQ(mascot->GetBool(DestroyingPipeline::WOW), c.wowFirst);
    EXPECT_TRUE(mascot->GetBool(DestroyingPipeline::OKEY_HAND)) << "the last pass is short";
  }
}

TEST_F(DestroyingPipelineTest, WaitsAroundTheGroupAndAroundEachPiece) {
  struct Case {
    const char* name;
    Delays delays;
    int first, second, callback;  // frames after the group is taken up
  };
  // The waits add up per piece. With one before every piece, the first goes at 1, the second at 2
  // and the callback follows at once. With one after every piece, they go at 0 and 1, and the last
  // wait moves the callback to 2.
  const Case cases[] = {
      {"no waits", {}, 0, 0, 0},
      {"after (the swap's group)", {.after = Delays::Wait::Of<NextFrameWait>()}, 0, 0, 1},
      {"before", {.before = Delays::Wait::Of<NextFrameWait>()}, 1, 1, 1},
      {"before every piece", {.beforeevery = Delays::Wait::Of<NextFrameWait>()}, 1, 2, 2},
      {"after every piece", {.afterevery = Delays::Wait::Of<NextFrameWait>()}, 0, 1, 2},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses up a row, so the first three empty the board. The last two cases take rows 0
    // and 1 of the new one, which leaves row 2 for the check after the loop.
    if (row == 3) {  // fresh pieces
      board = std::make_unique<test::MatchBoard>(world, test::Grid(2, 3),
                                                 std::vector<std::string>{"ab", "bc", "ca"});
      row = 0;
    }
    std::vector<Item*> two = Pieces(row++, 2);
    reports.clear();
    int doneAt = -1;
    pipeline->DestroyItems(two, c.delays, [&] { doneAt = frame; });
    StepUntil([&] { return doneAt >= 0; });
    ASSERT_EQ(reports.size(), 1u);
    // The squares are reported when the group is taken up, ahead of even the `before` wait, so
    // that frame serves as zero.
    const int taken = reports[0].frame;
    EXPECT_EQ(DestroyedAt(two[0]) - taken, c.first);
    EXPECT_EQ(DestroyedAt(two[1]) - taken, c.second);
    EXPECT_EQ(doneAt - taken, c.callback);
  }
  // The two waits of every piece are made fresh for each: one given, then one per piece.
  NextFrameWait::made = 0;
  std::vector<Item*> two = Pieces(row, 2);
  bool done = false;
  pipeline->DestroyItems(two, {.beforeevery = Delays::Wait::Of<NextFrameWait>()},
                         [&] { done = true; });
  StepUntil([&] { return done; });
  EXPECT_EQ(NextFrameWait::made, 1 + 2);
}

TEST_F(DestroyingPipelineTest, PiecesGoneMeanwhileAreSkippedAndTheCallbackStillRuns) {
  // Gone while the group waits before its first piece.
  std::vector<Item*> three = Pieces(0, 3);
  HeldWait::hold = true;
  int calls = 0;
  pipeline->DestroyItems(three, {.before = Delays::Wait::Of<HeldWait>()}, [&] { ++calls; });
  Step(3);
  ASSERT_EQ(reports.size(), 1u) << "the squares were reported while the pieces stood";
  for (Item* item : three) Destroy(item->gameObject());
  // The wait is still closed during this frame, so the pieces are gone before the group moves on.
  Step();
  HeldWait::hold = false;
  StepUntil([&] { return calls > 0; });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(destroyed.empty());

  // Gone between two pieces.
  std::vector<Item*> two = Pieces(1, 2);
  // The Ref turns false once the piece is gone, which the raw pointer in `two` cannot show.
  Ref<Item> second = two[1];
  HeldWait::hold = true;
  pipeline->DestroyItems(two, {.afterevery = Delays::Wait::Of<HeldWait>()}, [&] { ++calls; });
  StepUntil([&] { return !destroyed.empty(); });
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0].item, two[0]);
  Destroy(second->gameObject());
  Step();
  ASSERT_FALSE(second);
  HeldWait::hold = false;
  StepUntil([&] { return calls > 1; });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(destroyed.size(), 1u);
  // Extra frames give a repeated callback the chance to show up.
  Step(5);
  EXPECT_EQ(calls, 2) << "each callback runs once";
}

TEST_F(DestroyingPipelineTest, ASwitchedOffPipelineGoesOnWhereItStopped) {
  std::vector<Item*> two = Pieces(0, 2);
  HeldWait::hold = true;
  int calls = 0;
  pipeline->DestroyItems(two, {.afterevery = Delays::Wait::Of<HeldWait>()}, [&] { ++calls; });
  StepUntil([&] { return !destroyed.empty(); });
  ASSERT_EQ(destroyed.size(), 1u);
  pipeline->gameObject()->SetActive(false);
  // With the wait open, only the inactive object still holds the routine back.
  HeldWait::hold = false;
  Step(3);
  EXPECT_EQ(calls, 0) << "nothing moves while switched off";
  pipeline->gameObject()->SetActive(true);
  StepUntil([&] { return calls > 0; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reports.size(), 1u) << "the group is not reported again";
  EXPECT_GE(DestroyedAt(two[1]), 0);
  EXPECT_EQ(destroyed.size(), 2u) << "the first piece is not destroyed again";
}

TEST_F(DestroyingPipelineTest, ASecondPipelineRemovesItselfAndTheFirstStaysInCharge) {
  Ref<DestroyingPipeline> second =
      world.CreateObject("Pipeline 2")->AddComponent<DestroyingPipeline>();
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(DestroyingPipeline::THIS, pipeline);
  Destroy(pipeline->gameObject());
  Step();
  EXPECT_EQ(DestroyingPipeline::THIS, nullptr);
}

TEST_F(DestroyingPipelineTest, TheDestroyLogNamesEveryQueuedPiece) {
  LevelManager session;  // only its debug settings are read
  LevelManager::THIS = &session;
  session.DebugSettings.DestroyLog = true;
  std::vector<std::string> lines;
  Log::Sink previousSink_ = Log::SetSink([&](const LogEntry& entry) {
    const std::string& line = entry.message;
    lines.push_back(line);
  });
  std::vector<Item*> two = Pieces(0, 2);
  // No frame is stepped, so the lines must be written while queueing, not when the pieces are
  // destroyed.
  pipeline->DestroyItems(two);
  // Both statics refer to locals of this test, and a failing ASSERT returns early, so they are
  // restored before the first check.
  Log::SetSink(std::move(previousSink_));
  LevelManager::THIS = nullptr;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Add to pipeline " + two[0]->gameObject()->name);
  EXPECT_EQ(lines[1], "Add to pipeline " + two[1]->gameObject()->name);
}

}  // namespace
}  // namespace cascade
