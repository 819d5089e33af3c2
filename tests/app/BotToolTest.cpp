// The bot: its report depends on the seed alone, however the runs are shared out; a lost run
// declines the continue offer; a level that cannot be played names its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Bot.h"
#include "HeadlessSession.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "Tools.h"
#include "economy/InitScript.h"

namespace cascade {
namespace {

constexpr int kLevel = 5;  // 9x9 with bonus pieces

BotSettings Settings(int runs, int threads, BotPolicy policy = BotPolicy::Hint) {
  BotSettings s;
  s.level = kLevel;
  s.runs = runs;
  s.threads = threads;
  s.seed = 21;
  s.policy = policy;
  s.dataRoots = {CASCADE_TEST_DATA};
  return s;
}

/// The report without its speed, the one figure that is measured rather than played.
nlohmann::ordered_json Played(const BotReport& r) {
  auto j = BotReportJson(r);
  j.erase("movesPerSecond");
  return j;
}

TEST(BotToolTest, TheReportIsTheSameWhateverTheNumberOfWorkers) {
  for (BotPolicy policy : {BotPolicy::Hint, BotPolicy::Greedy}) {
    BotReport one, three, eight;
    std::string error;
    ASSERT_TRUE(RunBot(Settings(8, 1, policy), one, error)) << error;
    ASSERT_TRUE(RunBot(Settings(8, 3, policy), three, error)) << error;
    ASSERT_TRUE(RunBot(Settings(8, 8, policy), eight, error)) << error;
    EXPECT_EQ(Played(one), Played(three));
    EXPECT_EQ(Played(one), Played(eight));
    EXPECT_GT(one.wins, 0);
    EXPECT_GT(one.movesMean, 0);
    EXPECT_GT(one.movesPerSecond, 0);
    // A worker's run is the run this process plays with that index.
    BotRun run;
    std::vector<BotRun> runs;
    for (int i = 0; i < 8; ++i) {
      ASSERT_TRUE(PlayBotRun(Settings(8, 1, policy), i, run, error)) << error;
      runs.push_back(run);
    }
    EXPECT_EQ(Played(SumUp(Settings(8, 1, policy), runs, 1)), Played(one));
  }
}

TEST(BotToolTest, TheHintPolicyPlaysTheHintsMoveAndLeavesTheHintAsItIs) {
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ShippedData(8)) && session.StartLevel(kLevel)) << session.error();
  int col = -1, row = -1, dCol = 0, dRow = 0;
  // Before the first search: the move is found at once, and no hint is shown for it.
  ASSERT_TRUE(ChooseBotMove(BotPolicy::Hint, col, row, dCol, dRow));
  EXPECT_TRUE(session.Describe()["hint"].is_null());
  session.Idle(6);
  const auto hint = session.Describe()["hint"];
  ASSERT_TRUE(hint.is_object());
  EXPECT_EQ(hint["col"], col);
  EXPECT_EQ(hint["row"], row);
  EXPECT_EQ(DirectionDelta(hint["dir"]), (Vec2Int{dCol, dRow}));
  ASSERT_TRUE(ChooseBotMove(BotPolicy::Hint, col, row, dCol, dRow));
  EXPECT_EQ(session.Describe()["hint"], hint);
}

TEST(BotToolTest, ALostRunDeclinesTheContinueOfferAndSpendsNoGems) {
  // Level 5 with two moves: out of moves with the targets far off.
  test::TempDir dir("bot");
  std::filesystem::create_directories(dir.path / "Levels");
  {
    std::ifstream in(std::string(CASCADE_TEST_DATA) + "/Levels/Level_5.json");
    auto level = nlohmann::json::parse(in);
    level["levelData"]["limit"] = 2;
    std::ofstream(dir.path / "Levels/Level_5.json") << level.dump();
  }
  BotSettings s = Settings(1, 1);
  s.dataRoots.insert(s.dataRoots.begin(), dir.path.string());
  int32_t gemsAtStart = 0;
  {
    Options o;
    o.dataRoots = s.dataRoots;
    o.seed = BotRunSeed(s.seed, 0);
    HeadlessSession session;
    ASSERT_TRUE(session.Init(o) && session.StartLevel(kLevel)) << session.error();
    gemsAtStart = InitScript::Gems;
  }
  BotRun run;
  std::string error;
  ASSERT_TRUE(PlayBotRun(s, 0, run, error)) << error;
  EXPECT_FALSE(run.won);
  EXPECT_EQ(run.moves, 2);
  EXPECT_EQ(run.stars, 0);
  EXPECT_EQ(InitScript::Gems, gemsAtStart);
}

TEST(BotToolTest, ALevelThatCannotBePlayedNamesItsFile) {
  BotSettings s = Settings(4, 2);
  s.level = 999;
  BotReport r;
  std::string error;
  EXPECT_FALSE(RunBot(s, r, error));
  EXPECT_NE(error.find("Levels/Level_999"), std::string::npos) << error;
}

TEST(BotToolTest, TheSumKeepsTheScriptsContract) {
  std::vector<BotRun> runs;
  for (int m = 1; m <= 10; ++m) runs.push_back({m % 2 == 0, m, m % 4, 100 * m});
  const BotReport r = SumUp(Settings(10, 1), runs, 2);
  EXPECT_EQ(JsonLine(BotReportJson(r)),
            "{\"level\":5,\"runs\":10,\"wins\":5,\"passRate\":0.5,\"movesPerSecond\":28.0,"
            "\"movesUsed\":{\"mean\":5.5,\"p50\":5,\"p90\":9},"
            "\"stars\":{\"0\":2,\"1\":3,\"2\":3,\"3\":2},\"score\":{\"mean\":550.0}}");
  // Rounded figures show as written: 6 wins in 25 is 0.24, not 0.24000000000000002.
  std::vector<BotRun> some(25);
  for (int i = 0; i < 6; ++i) some[static_cast<size_t>(i)].won = true;
  const std::string line = JsonLine(BotReportJson(SumUp(Settings(25, 1), some, 1)));
  EXPECT_NE(line.find("\"passRate\":0.24,"), std::string::npos) << line;
  // One run: every percentile is that run.
  const BotReport single = SumUp(Settings(1, 1), {runs[6]}, 1);
  EXPECT_EQ(single.movesP50, 7);
  EXPECT_EQ(single.movesP90, 7);
}

}  // namespace
}  // namespace cascade
