// `cascade level build` and `level show` on files: a bad source leaves the data untouched, a
// built level loads and prints back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Options.h"
#include "TempDir.h"
#include "platform/Resources.h"

namespace cascade {

// Stands outside the unnamed namespace so that it names the tool's own function and links to it.
int RunLevelTool(const Options& options);

namespace {

constexpr const char* kGood =
    "level 61\nlimit moves 20\ncolors 5\nstars 100 200 300\ntarget Stars\ngoal Stars 1 star\n"
    "field\n  + + +\n  . . .\n  . . .\n";

// Runs the tool in this process with both output streams captured. The folder out is the first
// data root: the built files are expected there, and show finds them there.
int RunLevel(std::vector<std::string> positional, const std::filesystem::path& out,
             std::string& stdoutText, std::string& stderrText) {
  Options o;
  o.command = "level";
  o.positional = std::move(positional);
  o.dataRoots = {out.string(), CASCADE_TEST_DATA};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = RunLevelTool(o);
  stdoutText = testing::internal::GetCapturedStdout();
  stderrText = testing::internal::GetCapturedStderr();
  // Puts the process-wide roots back, so later tests do not search a temporary folder that has
  // been removed.
  Resources::SetRoots({CASCADE_TEST_DATA});
  return code;
}

TEST(LevelTool, ABadSourceWritesNothingAndAGoodOneBuildsAndShows) {
  test::TempDir dir("level-tool");
  const auto good = dir.path / "good.txt", bad = dir.path / "bad.txt";
  std::ofstream(good) << kGood;
  std::ofstream(bad) << "level 62\nlimit moves 20\n  . .\n";
  std::string out, err;
  // The good source is named first and still must not be written: one bad source stops the whole
  // build.
  EXPECT_EQ(RunLevel({"build", good.string(), bad.string()}, dir.path, out, err), 1);
  // 3:3 is line and column counted from 1: the row "  . ." is the third line, and its first dot
  // follows two spaces.
  EXPECT_EQ(err, bad.string() + ":3:3: a grid row belongs under a 'field' line\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path / "Levels/Level_61.json"));

  ASSERT_EQ(RunLevel({"build", good.string()}, dir.path, out, err), 0) << err;
  // One source gives two files, the level and its targets; show needs both to print the goal line.
  EXPECT_TRUE(std::filesystem::exists(dir.path / "Levels/Targets/TargetLevel61.json"));
  ASSERT_EQ(RunLevel({"show", "61"}, dir.path, out, err), 0) << err;
  // Show prints its own layout rather than the source text: a blank line now stands before field,
  // which kGood does not have.
  EXPECT_EQ(out,
            "level 61\nlimit moves 20\ncolors 5\nstars 100 200 300\ntarget Stars\n"
            "goal Stars 1 star\n\nfield\n  + + +\n  . . .\n  . . .\n");
}

}  // namespace
}  // namespace cascade
