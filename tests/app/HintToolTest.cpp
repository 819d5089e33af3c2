// The hint the board tool prints after an idle pause, on every shipped level: played as a move on
// the same start board, it is kept and scores.
#include <gtest/gtest.h>

#include "HeadlessSession.h"
#include "ShippedData.h"
#include "platform/Resources.h"

namespace cascade {
namespace {

TEST(HintToolTest, EveryShippedLevelHintsAMoveThatMatches) {
  Resources::SetRoots({CASCADE_TEST_DATA});
  int hinted = 0;
  for (const auto& name : Resources::List("Levels")) {
    int level = 0;
    // The prefix test comes first, so substr(6) is only taken of names with at least six
    // characters. "Level_12" gives "12"; names whose rest is not a level number are skipped.
    if (name.rfind("Level_", 0) != 0 || !ParseLevelNumber(name.substr(6), level)) continue;
    nlohmann::ordered_json hint;
    {
      // The inner block ends this session before the second one starts, and only the hint's JSON
      // is carried over. Both use seed 5 and the same level, so the hint's cell and direction fit
      // the second board too.
      HeadlessSession board;
      ASSERT_TRUE(board.Init(ShippedData(5))) << board.error();
      ASSERT_TRUE(board.StartLevel(level)) << name << ": " << board.error();
      EXPECT_TRUE(board.Describe()["hint"].is_null()) << name << ": no hint before the search";
      board.Idle(6);
      hint = board.Describe()["hint"];
    }
    ASSERT_TRUE(hint.is_object()) << name << " shows no hint after 6 idle seconds";
    const std::string dir = hint["dir"];
    // The zero delta marks a direction word that DirectionDelta does not know; such a move would
    // have no neighbour to swap with.
    ASSERT_NE(DirectionDelta(dir), Vec2Int{}) << name << ": " << dir;

    // As `cascade moves` plays it: a new session on the same seed.
    HeadlessSession moves;
    ASSERT_TRUE(moves.Init(ShippedData(5))) << moves.error();
    ASSERT_TRUE(moves.StartLevel(level)) << name << ": " << moves.error();
    const auto before = moves.Describe();
    bool kept = false;
    const std::string why =
        moves.PlayMove(hint["col"].get<int>(), hint["row"].get<int>(), DirectionDelta(dir), kept);
    ASSERT_TRUE(why.empty()) << name << ": " << why;
    const auto after = moves.Describe();
    EXPECT_TRUE(kept) << name << ": the hint " << hint.dump() << " was swapped back";
    // Exactly one more: the hint must count as a single move, however many matches follow from it.
    EXPECT_EQ(after["moveID"].get<int>(), before["moveID"].get<int>() + 1) << name;
    EXPECT_GT(after["score"].get<int>(), before["score"].get<int>()) << name;
    ++hinted;
  }
  // Guards against passing with nothing tested, as when the list is empty or every name is
  // skipped.
  EXPECT_GT(hinted, 0);
}

TEST(HintToolTest, IdleSeconds) {
  // The whole text must be a finite number of 0 or more: "3s" fails on what follows the digit, and
  // "nan" and "inf" fail although number parsers commonly accept them.
  const struct {
    const char* text;
    bool ok;
    double seconds;
  } cases[] = {{"6", true, 6},   {"0", true, 0},    {"2.5", true, 2.5},
               {"", false, 0},   {"-1", false, 0},  {"x", false, 0},
               {"3s", false, 0}, {"nan", false, 0}, {"inf", false, 0}};
  for (const auto& c : cases) {
    Options o;
    o.extra.emplace_back("--idle", c.text);
    // Starting from -1, which is not a valid result, shows that a success really wrote the value,
    // also where that value is 0.
    double seconds = -1;
    std::string error;
    EXPECT_EQ(IdleSeconds(o, seconds, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(seconds, c.seconds) << c.text;
    } else {
      EXPECT_NE(error.find("--idle"), std::string::npos) << c.text;
    }
  }
  // Without the option the call succeeds with 0 seconds, unlike an option given with empty text,
  // which is refused.
  Options none;
  double seconds = -1;
  std::string error;
  EXPECT_TRUE(IdleSeconds(none, seconds, error));
  EXPECT_EQ(seconds, 0);
}

}  // namespace
}  // namespace cascade
