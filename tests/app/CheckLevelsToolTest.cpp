// `cascade check-levels`: the shipped levels pass; each broken example gives its one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessSession.h"
#include "platform/Resources.h"

namespace cascade {

// Declared by hand, outside the unnamed namespace: inside it the same line would declare a
// separate function local to this file, and the call would not link to the tool.
int RunCheckLevelsTool(const Options& options);

namespace {

// parent_path drops the last part of the data path, so with data in /x/assets this is
// /x/tests/level/broken-levels. A trailing slash on the data path would make it
// /x/assets/tests/level/broken-levels instead.
const std::string kBroken =
    (std::filesystem::path(CASCADE_TEST_DATA).parent_path() / "tests/level/broken-levels").string();

struct ToolRun {
  int code = 0;
  std::vector<std::string> lines;
};

// Runs the tool in this process and returns its exit code and what it printed, split into lines.
// The shipped data goes in as the last root, so an empty list checks the shipped levels alone and
// kBroken is searched ahead of them.
ToolRun CheckLevels(std::vector<std::string> roots) {
  Options o;
  o.dataRoots = std::move(roots);
  o.dataRoots.push_back(CASCADE_TEST_DATA);  // the built-in root beside the test is not there
  testing::internal::CaptureStdout();
  ToolRun run;
  run.code = RunCheckLevelsTool(o);
  std::istringstream out(testing::internal::GetCapturedStdout());
  // A final newline adds no empty entry, so the size of lines is the number of lines printed.
  for (std::string line; std::getline(out, line);) run.lines.push_back(line);
  // The resource roots belong to the whole process, so they are put back to the shipped data for
  // the tests that run after this one.
  const std::vector<std::filesystem::path> shipped{CASCADE_TEST_DATA};
  Resources::SetRoots(shipped);
  return run;
}

TEST(CheckLevelsTool, ShippedLevelsPass) {
  ToolRun run = CheckLevels({});
  EXPECT_EQ(run.code, 0);
  // The streamed message is evaluated only when the expectation fails, so front() is not reached
  // on an empty list.
  EXPECT_TRUE(run.lines.empty()) << run.lines.front();
}

TEST(CheckLevelsTool, EachBrokenExampleGivesItsLine) {
  struct Case {
    const char* file;  // under the broken tree's Levels/
    const char* field;
    const char* says;
  };
  // The rows stand in the order the tool prints them, by level number and with target files in
  // between, because the loop below pairs row i with line i. A new broken example needs its row at
  // the matching place.
  const std::vector<Case> cases = {
      {"Level_1.json", "levelData.fields[0].levelSquares[5].direction", "needs a flow"},
      {"Level_2.json", "levelData.colorLimit", "at most 6 colours"},
      {"Targets/TargetLevel3.json", "targets[0].sprites[0].icon",
       "\"item_red\" names no ingredient"},
      {"Level_4.json", "levelData.fields[0].levelSquares[1].spawners[0].SpawnPersentage",
       "a chance of 1.5"},
      {"Level_5.json", "levelData.fields[0].levelSquares[2].spawners[0].SpawnPersentage_2",
       "a chance of -0.25"},
      {"Level_6.json", "levelData.fields[0].levelSquares[0].spawners[0].SpawnPersentage",
       "draw keys of the two kinds are equal"},
      {"Level_7.json", "levelData.fields[0].levelSquares[3].spawners[0].SpawnersType_2",
       "first (SpawnersType) is None"},
      {"Level_8.json", "levelData.fields[0].levelSquares[12].teleportCoordinatesLinked",
       "leads into cell 2,1, a hole"},
      {"Level_9.json", "levelData.fields[0].levelSquares[15].teleportCoordinatesLinked",
       "as the one of cell 0,3 does"},
      {"Level_10.json", "levelData.limit", "expected 0 or more"},
      // Level 11 is sound: its placed lines of three are cut by separators.
      {"Level_12.json", "levelData.fields[0].levelSquares[5]", "runs in a circle"},
      {"Targets/TargetLevel13.json", "targets[0].sprites[0].icon",
       "\"item_orange\" is piece colour 5, but the level has only 4 colours"},
  };
  ToolRun run = CheckLevels({kBroken});
  EXPECT_EQ(run.code, 1);
  // This has to stop the test on a mismatch, since the loop indexes run.lines by the size of
  // cases.
  ASSERT_EQ(run.lines.size(), cases.size()) << "one line per broken level, none for the rest";
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string head = (std::filesystem::path(kBroken) / "Levels" / cases[i].file).string() +
                             ": " + cases[i].field + ": ";
    // rfind with position 0 looks for head at the very start only, so the result 0 means the line
    // begins with the file path and the field.
    EXPECT_EQ(run.lines[i].rfind(head, 0), 0u) << run.lines[i];
    EXPECT_NE(run.lines[i].find(cases[i].says), std::string::npos) << run.lines[i];
  }
}

TEST(CheckLevelsTool, TheGameRefusesWhatTheCheckerReports) {
  // The same checks guard a level start, and board errors name the file and the field.
  for (const auto& [level, head] : std::vector<std::pair<int, std::string>>{
           {8, "Level_8.json: levelData.fields[0].levelSquares[12].teleportCoordinatesLinked: "},
           {12, "Level_12.json: levelData.fields[0].levelSquares[5]: "}}) {
    SCOPED_TRACE(level);
    HeadlessSession session;
    Options o;
    // The broken tree comes first, so levels 8 and 12 are taken from it, while scenes and other
    // data come from the shipped root.
    o.dataRoots = {kBroken, CASCADE_TEST_DATA};
    o.seed = 1;
    ASSERT_TRUE(session.Init(o)) << session.error();
    EXPECT_FALSE(session.StartLevel(level));
    // head already carries the file name and the field, so the joined string is the whole expected
    // start of the error, not only a path.
    const std::string file = (std::filesystem::path(kBroken) / "Levels" / head).string();
    EXPECT_EQ(session.error().rfind(file, 0), 0u) << session.error();
  }
}

}  // namespace
}  // namespace cascade
