// The level checker's own findings: level files and target lists the game never reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelChecker.h"
#include "level/LevelTestData.h"
#include "level/LoadingManager.h"

namespace cascade {
namespace {

// Lays three stray files over the shipped levels and compares the checker's complete answer,
// wording and order included. Each stray breaks a different rule: a padded number in the name, a
// level after a gap, and a target list without a level.
TEST(LevelChecker, NamesFilesTheGameNeverReads) {
  test::TempDataRoot root;  // over the shipped levels 1 to 30
  const int last = LoadingManager::GetLastLevelNum();
  // Skipping last + 1 makes the gap: with 30 levels this writes level 32, out of reach behind the
  // missing 31.
  test::WriteLevel(root, last + 2);
  root.Write("Levels/Level_07.json", test::MiniLevel());
  root.Write("Levels/Targets/TargetLevel" + std::to_string(last + 1) + ".json",
             test::StarTargetList());
  const std::string dir = (root.dir() / "Levels").string();
  EXPECT_EQ(
      CheckStoredLevels(),
      (std::vector<std::string>{
          dir + "/Level_07.json: the name is not Level_ and a level number without "
                "leading zeros; the game never loads it",
          dir + "/Level_" + std::to_string(last + 2) + ".json: level " + std::to_string(last + 2) +
              " comes after the missing level " + std::to_string(last + 1) +
              "; the map offers levels 1 to " + std::to_string(last) + " only",
          dir + "/Targets/TargetLevel" + std::to_string(last + 1) + ".json: there is no level " +
              std::to_string(last + 1) + " to read this target list"}));
}

}  // namespace
}  // namespace cascade
