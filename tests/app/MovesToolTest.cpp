// Whole moves through the tools' session on every shipped level: a kept swap spends one move and
// scores, and the board comes back to rest full and without a line of three.
#include <gtest/gtest.h>

#include <algorithm>

#include "HeadlessSession.h"
#include "ShippedData.h"
#include "core/LevelManager.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"

namespace cascade {
namespace {

TEST(MovesToolTest, AKeptMoveOnEveryShippedLevelSpendsAMoveScoresAndSettles) {
  Resources::SetRoots({CASCADE_TEST_DATA});
  int played = 0;
  for (const auto& name : Resources::List("Levels")) {
    int level = 0;
    if (name.rfind("Level_", 0) != 0 || !ParseLevelNumber(name.substr(6), level)) continue;
    HeadlessSession session;
    ASSERT_TRUE(session.Init(ShippedData(3))) << session.error();
    ASSERT_TRUE(session.StartLevel(level)) << name << ": " << session.error();
    auto before = session.Describe();
    if (before["limitType"] != "MOVES") continue;
    auto move = session.FindMatchingSwap();
    ASSERT_TRUE(move) << name << " starts with no move of two simple pieces";
    // Wait out the first idle hint, so the move also meets pieces that are being nudged.
    for (int i = 0; i < 200; ++i) session.Step();
    bool kept = false;
    std::string why = session.PlayMove(move->col, move->row, move->delta, kept);
    ASSERT_TRUE(why.empty()) << name << ": " << why;
    auto after = session.Describe();
    EXPECT_TRUE(kept) << name;
    EXPECT_EQ(after["limit"].get<int>(), before["limit"].get<int>() - 1) << name;
    EXPECT_GE(after["score"].get<int>() - before["score"].get<int>(), 30) << name;
    EXPECT_FALSE(session.HasLineOfThree()) << name << " did not come to rest";
    const auto& b0 = before["board"]["cells"];
    const auto& b1 = after["board"]["cells"];
    for (size_t r = 0; r < b0.size(); ++r)
      for (size_t c = 0; c < b0[r].size(); ++c)
        if (!b0[r][c]["item"].is_null()) {
          // A thriving block that grew at the turn's end takes its cell's piece.
          const auto& grown = b1[r][c]["layers"];
          if (std::find(grown.begin(), grown.end(), "ThrivingBlock") != grown.end()) continue;
          EXPECT_FALSE(b1[r][c]["item"].is_null())
              << name << ": cell " << c << "," << r << " was not refilled";
        }
    // Block targets count what is left on the board (all its fields: checked on one-field levels).
    for (const auto& t : after["targets"]) {
      if (after["fields"] != 1) break;
      if (t["name"] != "SolidBlock" && t["name"] != "SugarSquare") continue;
      int layers = 0;
      for (const auto& row : b1)
        for (const auto& cell : row)
          for (const auto& l : cell["layers"]) layers += l == t["name"] ? 1 : 0;
      EXPECT_EQ(t["count"].get<int>(), layers) << name << ": " << t["name"];
    }
    ++played;
  }
  EXPECT_GE(played, 10);
}

TEST(MovesToolTest, ASwapWithoutAMatchGoesBackAndSpendsNothing) {
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ShippedData(5)));
  ASSERT_TRUE(session.StartLevel(1));
  auto before = session.Describe();
  auto swap = session.FindNonMatchingSwap();
  ASSERT_TRUE(swap);
  bool kept = true;
  ASSERT_EQ(session.PlayMove(swap->col, swap->row, swap->delta, kept), "");
  auto after = session.Describe();
  EXPECT_FALSE(kept);
  EXPECT_EQ(after["limit"], before["limit"]);
  EXPECT_EQ(after["moveID"], before["moveID"]);
  EXPECT_EQ(after["board"], before["board"]) << "restored exactly";
}

TEST(MovesToolTest, AnEarlierTurnEndingDuringTheDragDoesNotDecideTheMove) {
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ShippedData(5)));
  ASSERT_TRUE(session.StartLevel(1));
  auto move = session.FindMatchingSwap();
  ASSERT_TRUE(move);
  // A turn whose piece is still flying to a target when input is free again: it ends while
  // the next drag is being made.
  LevelManager* lm = LevelManager::THIS;
  SceneObject* flight = session.world().CreateObject("flight");
  lm->animateItems.emplace_back(flight);
  lm->FindMatches();
  for (int i = 0; i < 600 && lm->findMatchesStarted; ++i) session.Step();
  ASSERT_FALSE(lm->findMatchesStarted);
  Destroy(flight, 0.05f);
  const int before = lm->moveID;
  bool kept = false;
  ASSERT_EQ(session.PlayMove(move->col, move->row, move->delta, kept), "");
  EXPECT_TRUE(kept);
  EXPECT_EQ(lm->moveID, before + 1);
  EXPECT_FALSE(session.HasLineOfThree()) << "reported at rest";
  for (int i = 0; i < 120; ++i) session.Step();
  EXPECT_EQ(lm->moveID, before + 1) << "nothing of the move happens after it was reported";
}

TEST(MovesToolTest, MovesThatCannotBeMadeSayWhy) {
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ShippedData(5)));
  ASSERT_TRUE(session.StartLevel(2));  // its corners are holes
  bool kept = true;
  EXPECT_NE(session.PlayMove(40, 0, {1, 0}, kept).find("outside"), std::string::npos);
  EXPECT_NE(session.PlayMove(0, 0, {1, 0}, kept).find("no piece"), std::string::npos);
  EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace cascade
