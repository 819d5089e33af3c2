// Whole moves through the tools' session on every shipped level: a kept swap spends one move and
// scores, and the board comes back to rest full and without a line of three.
#include <gtest/gtest.h>

#include <optional>

#include "HeadlessSession.h"
#include "platform/Resources.h"

namespace cascade {
namespace {

using Grid = std::vector<std::vector<int>>;  // colour of a simple piece, -1 for anything else

Grid Colours(const nlohmann::ordered_json& d) {
  Grid g;
  for (const auto& row : d["board"]["cells"]) {
    g.emplace_back();
    for (const auto& cell : row) {
      const auto& item = cell["item"];
      bool simple = !item.is_null() && item["kind"] == "NONE" && cell["layers"].empty();
      g.back().push_back(simple ? item["color"].get<int>() : -1);
    }
  }
  return g;
}

bool HasLine(const Grid& g) {
  int rows = static_cast<int>(g.size()), cols = rows ? static_cast<int>(g[0].size()) : 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      int v = g[r][c];
      if (v < 0) continue;
      if (c + 2 < cols && g[r][c + 1] == v && g[r][c + 2] == v) return true;
      if (r + 2 < rows && g[r + 1][c] == v && g[r + 2][c] == v) return true;
    }
  return false;
}

struct Found {
  int col, row;
  Vec2Int delta;
};

/// A swap of two simple pieces that makes a line of three.
std::optional<Found> FindMove(Grid g) {
  int rows = static_cast<int>(g.size()), cols = rows ? static_cast<int>(g[0].size()) : 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      for (Vec2Int d : {Vec2Int{1, 0}, Vec2Int{0, 1}}) {
        int c2 = c + d.x, r2 = r + d.y;
        if (c2 >= cols || r2 >= rows || g[r][c] < 0 || g[r2][c2] < 0 || g[r][c] == g[r2][c2])
          continue;
        std::swap(g[r][c], g[r2][c2]);
        bool line = HasLine(g);
        std::swap(g[r][c], g[r2][c2]);
        if (line) return Found{c, r, d};
      }
  return std::nullopt;
}

TEST(MovesToolTest, AKeptMoveOnEveryShippedLevelSpendsAMoveScoresAndSettles) {
  Resources::SetRoots({CASCADE_TEST_DATA});
  int played = 0;
  for (const auto& name : Resources::List("Levels")) {
    int level = 0;
    if (name.rfind("Level_", 0) != 0 || !ParseLevelNumber(name.substr(6), level)) continue;
    HeadlessSession session;
    Options o;
    o.dataRoots = {CASCADE_TEST_DATA};
    o.seed = 3;
    ASSERT_TRUE(session.Init(o)) << session.error();
    ASSERT_TRUE(session.StartLevel(level)) << name << ": " << session.error();
    auto before = session.Describe();
    if (before["limitType"] != "MOVES") continue;
    auto move = FindMove(Colours(before));
    ASSERT_TRUE(move) << name << " starts with no move of two simple pieces";
    bool kept = false;
    std::string why = session.PlayMove(move->col, move->row, move->delta, kept);
    ASSERT_TRUE(why.empty()) << name << ": " << why;
    auto after = session.Describe();
    EXPECT_TRUE(kept) << name;
    EXPECT_EQ(after["limit"].get<int>(), before["limit"].get<int>() - 1) << name;
    EXPECT_GE(after["score"].get<int>() - before["score"].get<int>(), 30) << name;
    EXPECT_FALSE(HasLine(Colours(after))) << name << " did not come to rest";
    const auto& b0 = before["board"]["cells"];
    const auto& b1 = after["board"]["cells"];
    for (size_t r = 0; r < b0.size(); ++r)
      for (size_t c = 0; c < b0[r].size(); ++c)
        if (!b0[r][c]["item"].is_null())
          EXPECT_FALSE(b1[r][c]["item"].is_null())
              << name << ": cell " << c << "," << r << " was not refilled";
    ++played;
  }
  EXPECT_GE(played, 10);
}

TEST(MovesToolTest, ASwapWithoutAMatchGoesBackAndSpendsNothing) {
  HeadlessSession session;
  Options o;
  o.dataRoots = {CASCADE_TEST_DATA};
  o.seed = 5;
  ASSERT_TRUE(session.Init(o));
  ASSERT_TRUE(session.StartLevel(1));
  auto before = session.Describe();
  Grid g = Colours(before);
  // A swap of two simple pieces that makes no line.
  for (int r = 0; r < static_cast<int>(g.size()); ++r)
    for (int c = 0; c + 1 < static_cast<int>(g[r].size()); ++c) {
      if (g[r][c] < 0 || g[r][c + 1] < 0 || g[r][c] == g[r][c + 1]) continue;
      std::swap(g[r][c], g[r][c + 1]);
      bool line = HasLine(g);
      std::swap(g[r][c], g[r][c + 1]);
      if (line) continue;
      bool kept = true;
      ASSERT_EQ(session.PlayMove(c, r, {1, 0}, kept), "");
      auto after = session.Describe();
      EXPECT_FALSE(kept);
      EXPECT_EQ(after["limit"], before["limit"]);
      EXPECT_EQ(after["moveID"], before["moveID"]);
      EXPECT_EQ(after["board"], before["board"]) << "restored exactly";
      return;
    }
  FAIL() << "level 1 has no non-matching swap";
}

}  // namespace
}  // namespace cascade
