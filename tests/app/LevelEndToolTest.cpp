// Shipped levels played to their end through the tools' session: a win stores its results, a
// loss stores nothing.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "HeadlessSession.h"
#include "TempDir.h"
#include "core/LevelManager.h"
#include "items/DestroyingPipeline.h"
#include "platform/PlayerPrefs.h"

namespace cascade {
namespace {

/// Level 1 as shipped, with its limit and first star threshold replaced, in a data root of its own.
void WriteLevel1(const std::filesystem::path& root, int limit, int star1) {
  std::ifstream in(std::filesystem::path(CASCADE_TEST_DATA) / "Levels/Level_1.json");
  // The rest of the shipped level is kept, so only the limit and the first star decide how these
  // tests end.
  nlohmann::json level = nlohmann::json::parse(in);
  level["levelData"]["limit"] = limit;
  level["levelData"]["star1"] = star1;
  // Opening an output file does not create its folders, so they must exist first.
  std::filesystem::create_directories(root / "Levels");
  // The unnamed stream is closed at the end of this statement, so the file is complete before a
  // session reads it.
  std::ofstream(root / "Levels/Level_1.json") << level.dump();
}

// A copy of the end result that outlives the session it was read from.
struct Played {
  std::string state;
  int score = 0;
  nlohmann::ordered_json board;
};

// Plays up to the given number of matching moves on level 1, lets the session run to its end and
// returns what the board shows. The session is gone on return, but the stored results can still be
// read through PlayerPrefs until the caller closes it.
Played PlayOut(const test::TempDir& data, const test::TempDir& save, int moves) {
  HeadlessSession session;
  Options o;
  // The changed level's root comes first, so its Level_1.json is used in place of the shipped one,
  // which still supplies everything else.
  o.dataRoots = {data.path.string(), CASCADE_TEST_DATA};
  o.saveDir = save.path.string();
  o.seed = 4;
  Played p;
  if (!session.Init(o) || !session.StartLevel(1)) {
    // ASSERT macros return without a value and cannot be used in this function. The empty state
    // returned here makes the caller's check of the state fail as well.
    ADD_FAILURE() << session.error();
    return p;
  }
  for (int i = 0; i < moves; ++i) {
    // A move can end the level early, so the status is read again before each swap.
    if (!LevelManager::THIS || LevelManager::THIS->gameStatus() != GameState::Playing) break;
    auto swap = session.FindMatchingSwap();
    if (!swap) break;
    bool kept = false;
    EXPECT_EQ(session.PlayMove(swap->col, swap->row, swap->delta, kept), "");
  }
  EXPECT_EQ(session.PlayToEnd(), "");
  p.board = session.Describe();
  p.state = p.board["state"].get<std::string>();
  p.score = p.board["score"].get<int>();
  return p;
}

TEST(LevelEndToolTest, AWonLevelStoresItsStarsScoreAndTheNextLevel) {
  test::TempDir data("data"), save("save");
  // Limit 3 with one move played leaves 2 moves. The board's limit of 0 at the end shows that
  // those were spent after the win.
  WriteLevel1(data.path, 3, 10);  // the first match earns the star the target asks for
  Played p = PlayOut(data, save, 1);
  ASSERT_EQ(p.state, "Win");
  EXPECT_EQ(p.board["limit"], 0) << "the moves left went into the bonus phase";
  EXPECT_GE(PlayerPrefs::GetInt("Level.001.StarsCount"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Score1"), p.score);
  EXPECT_EQ(PlayerPrefs::GetInt("ReachedLevel"), 2);
  // Closed while the save folder still exists: the TempDir objects are destroyed when the test
  // returns.
  PlayerPrefs::Close();
}

TEST(LevelEndToolTest, ALostLevelStoresNothing) {
  test::TempDir data("data"), save("save");
  // Two moves cannot reach a million points here, so the limit runs out with the star target
  // unmet.
  WriteLevel1(data.path, 2, 1000000);
  Played p = PlayOut(data, save, 2);
  ASSERT_EQ(p.state, "GameOver");
  EXPECT_EQ(p.board["limit"], 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("Level.001.StarsCount"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Score1"));
  EXPECT_FALSE(PlayerPrefs::HasKey("ReachedLevel"));
  PlayerPrefs::Close();
}

TEST(LevelEndToolTest, AMatchOfAPlayedMoveGoesThroughTheDestroyingPipeline) {
  HeadlessSession session;
  Options o;
  o.dataRoots = {CASCADE_TEST_DATA};
  o.seed = 2;
  ASSERT_TRUE(session.Init(o) && session.StartLevel(1)) << session.error();
  ASSERT_NE(DestroyingPipeline::THIS, nullptr) << "the game scene has one";
  auto swap = session.FindMatchingSwap();
  ASSERT_TRUE(swap);
  // BeginMove starts the swap without playing it out as PlayMove does, which lets the loop below
  // look at the pipeline between frames.
  ASSERT_EQ(session.BeginMove(swap->col, swap->row, swap->delta), "");
  bool queued = false;
  // Up to 120 single steps, stopping at the first that finds something queued; by the time the
  // board rests the queue may be empty again.
  for (int i = 0; i < 120 && !queued; ++i) {
    session.Step();
    queued = !DestroyingPipeline::THIS->pipeline.empty();
  }
  EXPECT_TRUE(queued) << "the swap's match was handed to the pipeline";
}

TEST(LevelEndToolTest, AMovesLevelWithMovesLeftStopsAtRestInPlay) {
  test::TempDir data("data"), save("save");
  WriteLevel1(data.path, 10, 1000000);
  Played p = PlayOut(data, save, 1);
  EXPECT_EQ(p.state, "Playing");
  // 10 moves less the one played. Nothing is taken for a bonus, because the level is neither won
  // nor lost.
  EXPECT_EQ(p.board["limit"], 9);
  PlayerPrefs::Close();
}

}  // namespace
}  // namespace cascade
