// Games the bot once could not finish, on the levels as they stood then: a piece stood away from
// the cell it had claimed and the turn waited for it for good, or the only move left was the
// colour bomb's and the bot's search did not offer it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "Bot.h"
#include "ShippedData.h"

namespace cascade {
namespace {

TEST(BotLongRunsTest, GamesThatOnceStuckEnd) {
  BotSettings s;
  s.seed = 1;
  s.runs = 200;
  s.dataRoots = {
      (std::filesystem::path(CASCADE_TEST_DATA).parent_path() / "tests/app/stuck-games").string(),
      CASCADE_TEST_DATA};
  // Level 30, run 104: a new bonus piece fell from its cell, which went on naming it; run 181:
  // a piece that claimed the cell below was never sent there. Level 34, run 10: the colour
  // bomb's swap was the only move.
  for (auto [level, run] : {std::pair{30, 104}, std::pair{30, 181}, std::pair{34, 10}}) {
    SCOPED_TRACE("level " + std::to_string(level) + " run " + std::to_string(run));
    s.level = level;
    BotRun played;
    std::string error;
    EXPECT_TRUE(PlayBotRun(s, run, played, error)) << error;
  }
}

}  // namespace
}  // namespace cascade
