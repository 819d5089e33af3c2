// The board tool's view of a level: every shipped level starts, bad data names its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HeadlessSession.h"
#include "TempDir.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "platform/Resources.h"

namespace cascade {
namespace {

Options ToolOptions(std::vector<std::string> roots = {}) {
  Options o;
  o.dataRoots = std::move(roots);
  o.seed = 1;
  return o;
}

TEST(BoardToolTest, EveryShippedLevelReachesPlaying) {
  Resources::SetRoots({CASCADE_TEST_DATA});
  auto levels = Resources::List("Levels");
  int started = 0;
  for (const auto& name : levels) {
    int level = 0;
    if (name.rfind("Level_", 0) != 0 || !ParseLevelNumber(name.substr(6), level)) continue;
    HeadlessSession session;
    Options o = ToolOptions({CASCADE_TEST_DATA});
    ASSERT_TRUE(session.Init(o)) << session.error();
    ASSERT_TRUE(session.StartLevel(level)) << name << ": " << session.error();
    auto d = session.Describe();
    EXPECT_EQ(d["state"], "Playing");
    EXPECT_EQ(d["level"], level);
    const auto& board = d["board"];
    ASSERT_EQ(board["cells"].size(), board["rows"].get<size_t>()) << name;
    for (const auto& row : board["cells"]) {
      ASSERT_EQ(row.size(), board["cols"].get<size_t>()) << name;
      for (const auto& cell : row) {
        EXPECT_TRUE(cell.contains("type") && cell.contains("layers") && cell.contains("item"));
        if (cell["type"] == "NONE") {
          EXPECT_TRUE(cell["layers"].empty()) << "holes carry nothing";
        }
      }
    }
    ASSERT_NE(LevelManager::THIS, nullptr);
    for (const auto& f : LevelManager::THIS->fieldBoards)
      for (Square* sq : f->GetSquares())
        if (!sq->IsNone() && sq->CanGoInto()) {
          EXPECT_NE(sq->GetItem(), nullptr)
              << name << ": square " << sq->col << "," << sq->row << " can hold a piece";
        }
    ++started;
  }
  EXPECT_GE(started, 23);
}

TEST(BoardToolTest, BadLevelDataEndsWithAnErrorNamingTheFile) {
  auto root = std::filesystem::temp_directory_path() / "cascade-board-tool-test";
  std::filesystem::create_directories(root / "Levels");
  std::ofstream(root / "Levels" / "Level_1.json") << "{\"levelData\": {\"limit\": \"many\"}}";
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ToolOptions({root.string(), CASCADE_TEST_DATA})));
  EXPECT_FALSE(session.StartLevel(1, 5));
  EXPECT_NE(session.error().find("Level_1.json"), std::string::npos) << session.error();
  EXPECT_NE(session.error().find("limit"), std::string::npos) << session.error();

  HeadlessSession missing;
  ASSERT_TRUE(missing.Init(ToolOptions({root.string(), CASCADE_TEST_DATA})));
  EXPECT_FALSE(missing.StartLevel(99, 5));
  EXPECT_NE(missing.error().find("Level_99"), std::string::npos) << missing.error();
  std::filesystem::remove_all(root);
}

TEST(BoardToolTest, APieceTemplateThatCannotBeBuiltEndsTheStartNamingItsFile) {
  test::TempDir root("broken-piece");
  std::filesystem::create_directories(root.path / "Prefabs" / "Items");
  std::ofstream(root.path / "Prefabs" / "Items" / "Item.json")
      << R"({"name": "Item", "components": [{"type": "NoSuchThing"}]})";
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ToolOptions({root.path.string(), CASCADE_TEST_DATA})));
  EXPECT_FALSE(session.StartLevel(1, 5)) << "an empty board is no level";
  EXPECT_NE(session.error().find("Items/Item.json: components[0].type"), std::string::npos)
      << session.error();
}

TEST(BoardToolTest, APieceWithoutAColourPrintsMinusOne) {
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ToolOptions({CASCADE_TEST_DATA})));
  ASSERT_TRUE(session.StartLevel(1));
  // A multicolour piece in place of a piece of the top row (an entry cell, nothing above it).
  Square* sq = LevelManager::THIS->Field()->GetSquare(3, 0);
  ASSERT_TRUE(sq && sq->GetItem());
  sq->GetItem()->gameObject()->SetActive(false);
  sq->item = nullptr;
  Item* multi = sq->GenItem(false, ItemsTypes::MULTICOLOR, -1, nullptr);
  ASSERT_TRUE(multi && sq->GetItem() == multi);
  ASSERT_GE(multi->color(), IColorableComponent::kIdentityHashBase)
      << "inside, it carries an identity that matches nothing";

  auto d = session.Describe();
  const auto& cells = d["board"]["cells"];
  EXPECT_EQ(cells[0][3]["item"]["kind"], "MULTICOLOR");
  EXPECT_EQ(cells[0][3]["item"]["color"], -1);
  const int simple = cells[1][3]["item"]["color"];
  EXPECT_TRUE(simple >= 0 && simple < LevelManager::THIS->levelData->colorLimit) << simple;
}

TEST(BoardToolTest, LevelNumbers) {
  int level = 0;
  EXPECT_TRUE(ParseLevelNumber("7", level));
  EXPECT_EQ(level, 7);
  for (const char* bad : {"", "0", "-1", "x", "7x", "99999999999"})
    EXPECT_FALSE(ParseLevelNumber(bad, level)) << bad;
}

}  // namespace
}  // namespace cascade
