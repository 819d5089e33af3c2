// Games the bot once could not finish: a piece stood away from the cell it had claimed, and
// the turn waited for it for good. Level 30 as it stood then, with the runs that stuck.
#include <gtest/gtest.h>

#include <filesystem>

#include "Bot.h"
#include "ShippedData.h"

namespace cascade {
namespace {

TEST(BotLongRunsTest, GamesThatOnceStuckOnAFallEnd) {
  BotSettings s;
  s.level = 30;
  s.seed = 1;
  s.runs = 200;
  s.dataRoots = {
      (std::filesystem::path(CASCADE_TEST_DATA).parent_path() / "tests/app/stuck-falls").string(),
      CASCADE_TEST_DATA};
  // Run 104: a new bonus piece fell from its cell, which went on naming it. Run 181: a piece
  // that claimed the cell below was never sent there.
  for (int run : {104, 181}) {
    SCOPED_TRACE(run);
    BotRun played;
    std::string error;
    EXPECT_TRUE(PlayBotRun(s, run, played, error)) << error;
  }
}

}  // namespace
}  // namespace cascade
