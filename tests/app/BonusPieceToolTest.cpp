// Bonus pieces made in play: one move on a placed board leaves the piece its shape asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HeadlessSession.h"
#include "TempDir.h"

namespace cascade {
namespace {

/// Level 1 of a data root of its own: every cell holds the placed piece its letter names
/// ('a' = colour 0), and nothing enters the board, so only the move and its falls change it.
void WritePlacedLevel(const std::filesystem::path& root, const std::vector<std::string>& rows) {
  nlohmann::json squares = nlohmann::json::array();
  for (const std::string& row : rows)
    for (char c : row)
      squares.push_back({{"block", 1},
                         {"direction", {0, -1}},
                         {"item", {{"Color", c - 'a'}, {"ItemType", 0}, {"Texture", "placed"}}}});
  nlohmann::json level = {
      {"levelData",
       {{"limitType", 0},
        {"limit", 20},
        {"colorLimit", 4},
        {"star1", 100000},
        {"star2", 200000},
        {"star3", 300000},
        {"target", {{"name", "Stars"}}},
        {"subTargetsContainers", {{{"targetTemplate", ""}, {"count", 1}, {"extraObject", "star"}}}},
        {"fields",
         {{{"maxRows", rows.size()}, {"maxCols", rows[0].size()}, {"levelSquares", squares}}}}}}};
  std::filesystem::create_directories(root / "Levels");
  std::ofstream(root / "Levels/Level_1.json") << level.dump();
}

TEST(BonusPieceToolTest, AMoveLeavesTheBonusPieceOfItsShape) {
  struct Case {
    const char* made;
    std::vector<std::string> rows;
    int col, row;
    Vec2Int delta;
  };
  const Case cases[] = {
      {"VERTICAL_STRIPED", {"aabac", "cdabd", "bcdca", "dacdb"}, 2, 1, {0, -1}},  // four across
      {"HORIZONTAL_STRIPED", {"bacd", "cadb", "dbac", "bacd", "cdba"}, 2, 2, {-1, 0}},  // four down
      {"MULTICOLOR", {"aabaa", "cdabc", "bcdcd", "dacdb"}, 2, 1, {0, -1}},       // five across
      {"PACKAGE", {"bcdbc", "abaad", "cadcb", "dabdc", "bccbd"}, 0, 1, {1, 0}},  // an L
      {"MARMALADE", {"aacd", "abac", "cdbd", "bcdb"}, 2, 1, {-1, 0}},            // a square of four
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    test::TempDir data("bonus");
    WritePlacedLevel(data.path, c.rows);
    HeadlessSession session;
    Options o;
    o.dataRoots = {data.path.string(), CASCADE_TEST_DATA};
    o.seed = 1;
    ASSERT_TRUE(session.Init(o)) << session.error();
    ASSERT_TRUE(session.StartLevel(1)) << session.error();
    bool kept = false;
    ASSERT_EQ(session.PlayMove(c.col, c.row, c.delta, kept), "");
    EXPECT_TRUE(kept);
    const auto board = session.Describe();
    std::vector<std::string> bonuses;
    for (const auto& row : board["board"]["cells"])
      for (const auto& cell : row)
        if (!cell["item"].is_null() && cell["item"]["kind"] != "NONE")
          bonuses.push_back(cell["item"]["kind"].get<std::string>());
    EXPECT_EQ(bonuses, std::vector<std::string>{c.made});
    EXPECT_FALSE(session.HasLineOfThree());
  }
}

}  // namespace
}  // namespace cascade
