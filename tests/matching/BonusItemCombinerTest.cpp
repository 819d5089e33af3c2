// Bonus patterns: straight and two-dimensional tests, orientations, node cells, the kind choice,
// loading from the piece templates, and the shipped patterns against every crossing of lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardTestData.h"
#include "matching/BonusItemCombiner.h"
#include "matching/CombineManager.h"
#include "matching/MatchTestBoard.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace cascade {
namespace {

/// A pattern set from grids drawn with 'x' (rows may be short; the rest of the 5 x 5 is empty).
CombinePatterns Pattern(ItemsTypes kind, int priority,
                        const std::vector<std::vector<std::string>>& grids) {
  CombinePatterns p;
  p.itemType = kind;
  p.priority = priority;
  for (std::vector<std::string> rows : grids) {
    for (std::string& r : rows) r.resize(5, '.');
    rows.resize(5, ".....");
    p.matrix.push_back(CombinePatterns::ParseGrid(rows, "test", "matrix"));
  }
  return p;
}

const std::vector<std::string> kL = {"x", "x", "xxx"};

/// Cells as (column, row).
using CellSet = std::set<std::pair<int, int>>;

CellSet Cells(const std::vector<ItemTemplate>& found) {
  CellSet out;
  for (const ItemTemplate& t : found) {
    const Vec2Int at = Combine::PositionOf(t.itemRef);
    out.insert({at.x, at.y});
  }
  return out;
}

class BonusItemCombinerTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }

  /// The pieces drawn 'a' in `picture` as one group, row by row.
  Combine Group(const std::vector<std::string>& picture) {
    board = std::make_unique<test::MatchBoard>(
        world, test::Grid(static_cast<int>(picture[0].size()), static_cast<int>(picture.size())),
        picture);
    std::vector<Item*> pieces;
    for (int row = 0; row < static_cast<int>(picture.size()); ++row)
      for (int col = 0; col < static_cast<int>(picture[0].size()); ++col)
        if (picture[static_cast<size_t>(row)][static_cast<size_t>(col)] == 'a')
          pieces.push_back(board->At(col, row));
    Combine c;
    c.ConvertToCombine(pieces);
    return c;
  }
  /// Positions of the 'a' cells of `picture`.
  static CellSet Drawn(const std::vector<std::string>& picture) {
    CellSet out;
    for (int row = 0; row < static_cast<int>(picture.size()); ++row)
      for (int col = 0; col < static_cast<int>(picture[0].size()); ++col)
        if (picture[static_cast<size_t>(row)][static_cast<size_t>(col)] == 'a')
          out.insert({col, row});
    return out;
  }

  World world;
  std::unique_ptr<test::MatchBoard> board;
  std::vector<ItemTemplate> found;
};

// A straight pattern takes any run at least as long in its direction and hands back the whole
// run, so the order of trial decides between four and five.
TEST_F(BonusItemCombinerTest, StraightPatternsTakeTheWholeRunInTrialOrder) {
  const CombinePatterns four = Pattern(ItemsTypes::VERTICAL_STRIPED, 0, {{"xxxx"}});
  const CombinePatterns five = Pattern(ItemsTypes::MULTICOLOR, 1, {{"xxxxx"}});
  struct Case {
    const char* name;
    std::vector<CombinePatterns> patterns;
    std::vector<std::string> picture;
    ItemsTypes kind;
    size_t covered;
  };
  CombinePatterns fiveFirst = five;
  fiveFirst.priority = -1;
  const Case cases[] = {
      {"four tried first", {four, five}, {"aaaaa"}, ItemsTypes::VERTICAL_STRIPED, 5},
      {"five tried first", {four, fiveFirst}, {"aaaaa"}, ItemsTypes::MULTICOLOR, 5},
      {"four is too short for five", {five}, {"aaaa"}, ItemsTypes::NONE, 0},
      {"the longest run of an L",
       {four},
       {"aaaa", "a...", "a..."},
       ItemsTypes::VERTICAL_STRIPED,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BonusItemCombiner combiner(c.patterns);
    const Combine group = Group(c.picture);
    EXPECT_EQ(combiner.GetBonusCombine(group, found, ItemsTypes::NONE), c.kind);
    EXPECT_EQ(found.size(), c.covered);
  }
}

// Striped patterns mean their direction and are only half turned; other kinds take all four
// quarter turns, so one L covers every L.
TEST_F(BonusItemCombinerTest, StripedPatternsKeepTheirDirectionOthersTurn) {
  BonusItemCombiner striped({Pattern(ItemsTypes::HORIZONTAL_STRIPED, 0, {{"xxxx"}})});
  EXPECT_EQ(striped.GetBonusCombine(Group({"a", "a", "a", "a"}), found, ItemsTypes::NONE),
            ItemsTypes::NONE);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(striped.GetBonusCombine(Group({"aaaa"}), found, ItemsTypes::NONE),
            ItemsTypes::HORIZONTAL_STRIPED);
  BonusItemCombiner turned({Pattern(ItemsTypes::PACKAGE, 0, {{"xxxx"}})});
  EXPECT_EQ(turned.GetBonusCombine(Group({"a", "a", "a", "a"}), found, ItemsTypes::NONE),
            ItemsTypes::PACKAGE);
  EXPECT_EQ(striped.bonusCombinesPatterns[0].matrices.size(), 2u);
  EXPECT_EQ(turned.bonusCombinesPatterns[0].matrices.size(), 4u);

  BonusItemCombiner l({Pattern(ItemsTypes::PACKAGE, 0, {kL})});
  for (const std::vector<std::string>& picture :
       std::vector<std::vector<std::string>>{{"a..", "a..", "aaa"},
                                             {"aaa", "a..", "a.."},
                                             {"aaa", "..a", "..a"},
                                             {"..a", "..a", "aaa"}}) {
    SCOPED_TRACE(picture[0] + "/" + picture[1] + "/" + picture[2]);
    const Combine group = Group(picture);
    EXPECT_EQ(l.GetBonusCombine(group, found, ItemsTypes::NONE), ItemsTypes::PACKAGE);
    EXPECT_EQ(Cells(found), Drawn(picture));
  }
}

// Cells of the group outside the pattern do not matter, wherever the pattern has to be placed;
// the pattern's own cells all must be there.
TEST_F(BonusItemCombinerTest, APatternMatchesInsideALargerShape) {
  BonusItemCombiner l({Pattern(ItemsTypes::PACKAGE, 0, {kL})});
  // A T of five and three holds an L at its crossing.
  EXPECT_EQ(l.GetBonusCombine(Group({"aaaaa", "..a..", "..a.."}), found, ItemsTypes::NONE),
            ItemsTypes::PACKAGE);
  EXPECT_EQ(found.size(), 5u);
  EXPECT_EQ(Cells(found).count({2, 0}), 1u) << "the crossing is covered";
  // An L of four and four: the node cells coincide, the arms reach past the pattern.
  EXPECT_EQ(l.GetBonusCombine(Group({"a...", "a...", "a...", "aaaa"}), found, ItemsTypes::NONE),
            ItemsTypes::PACKAGE);
  EXPECT_EQ(found.size(), 5u);
  // A T of three and three holds no L of three and three.
  EXPECT_EQ(l.GetBonusCombine(Group({"aaa", ".a.", ".a."}), found, ItemsTypes::NONE),
            ItemsTypes::NONE);
  EXPECT_TRUE(found.empty());

  // A cross, whose first cell is empty, found in a larger group only by placing it.
  BonusItemCombiner cross({Pattern(ItemsTypes::PACKAGE, 0, {{".x.", "xxx", ".x."}})});
  EXPECT_EQ(
      cross.GetBonusCombine(Group({"aaaa.", ".a...", "aaa..", ".a..."}), found, ItemsTypes::NONE),
      ItemsTypes::PACKAGE);
  EXPECT_EQ(Cells(found), (CellSet{{1, 1}, {0, 2}, {1, 2}, {2, 2}, {1, 3}}));
}

// No patterns, or only grids without a shape: nothing is ever found.
TEST_F(BonusItemCombinerTest, WithoutPatternsEveryGroupIsPlain) {
  BonusItemCombiner none(std::vector<CombinePatterns>{});
  found.emplace_back(Vec2{}, true);
  EXPECT_EQ(none.GetBonusCombine(Group({"aaaaa"}), found, ItemsTypes::NONE), ItemsTypes::NONE);
  EXPECT_TRUE(found.empty());
  CombinePatterns blank = Pattern(ItemsTypes::MULTICOLOR, 0, {{"xxxxx"}, {}});
  BonusItemCombiner dropped({blank});
  EXPECT_EQ(dropped.bonusCombineListCount, 0) << "a kind with an empty grid is left out";
  EXPECT_EQ(dropped.GetBonusCombine(Group({"aaaaa"}), found, ItemsTypes::NONE), ItemsTypes::NONE);
}

TEST_F(BonusItemCombinerTest, NodeCellsAndTheKindChoice) {
  struct Case {
    std::vector<std::string> picture;
    Vec2Int node;
  };
  for (const Case& c : {Case{{"aaaa"}, {0, 0}}, Case{{"a", "a", "a"}, {0, 0}},
                        Case{{"..a", "..a", "aaa"}, {2, 2}}, Case{{"aaa", ".a.", ".a."}, {1, 0}},
                        Case{{".a.", "aaa", ".a."}, {1, 1}}, Case{{"aa", "aa"}, {0, 0}}}) {
    SCOPED_TRACE(c.picture[0]);
    const Vec2 node =
        BonusItemCombiner::GetBaseNode(BonusItemCombiner::ConvertCombine(Group(c.picture)));
    EXPECT_EQ((Vec2Int{static_cast<int>(node.x), static_cast<int>(node.y)}), c.node);
  }

  using T = ItemsTypes;
  EXPECT_EQ(BonusItemCombiner::GetCombineType(T::NONE, {}), T::NONE);
  EXPECT_EQ(BonusItemCombiner::GetCombineType(T::NONE, {T::PACKAGE, T::MULTICOLOR}), T::PACKAGE);
  EXPECT_EQ(BonusItemCombiner::GetCombineType(T::MULTICOLOR, {T::PACKAGE, T::MULTICOLOR}),
            T::MULTICOLOR);
  EXPECT_EQ(BonusItemCombiner::GetCombineType(T::MARMALADE, {T::PACKAGE}), T::NONE);
}

// ---- The shipped patterns ------------------------------------------------------------------

class ShippedPatternsTest : public BonusItemCombinerTest {
 protected:
  test::TempRoot root;  // the shipped data
};

// Every crossing of two lines of three to five, wherever they cross, is one group that clears
// all of its pieces: a package, or a multicolour piece when a line has five.
TEST_F(ShippedPatternsTest, EveryCrossingOfTwoLinesIsOneBonusGroup) {
  CombineManager manager;
  ASSERT_GT(manager.bonusItemCombiner->bonusCombineListCount, 0);
  Group(std::vector<std::string>(9, std::string(9, 'b')));  // recoloured for each shape
  for (int across = 3; across <= 5; ++across)
    for (int down = 3; down <= 5; ++down)
      for (int i = 0; i < across; ++i)
        for (int j = 0; j < down; ++j) {
          // Colours that never line up ('b' to 'd'), with the crossing at (4, 4).
          std::vector<std::string> picture(9, std::string(9, '.'));
          for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
              picture[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                  static_cast<char>('b' + (c + 2 * r) % 3);
          for (int k = 0; k < across; ++k) picture[4][static_cast<size_t>(4 - i + k)] = 'a';
          for (int k = 0; k < down; ++k) picture[static_cast<size_t>(4 - j + k)][4] = 'a';
          SCOPED_TRACE(std::to_string(across) + "x" + std::to_string(down) + " crossing at " +
                       std::to_string(i) + "," + std::to_string(j));
          for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
              board->At(c, r)->GetComponent<IColorableComponent>()->color =
                  picture[static_cast<size_t>(r)][static_cast<size_t>(c)] - 'a';
          const std::vector<Combine> groups = manager.GetCombines(*board->field);
          ASSERT_EQ(groups.size(), 1u);
          EXPECT_EQ(groups[0].nextType,
                    across == 5 || down == 5 ? ItemsTypes::MULTICOLOR : ItemsTypes::PACKAGE);
          CellSet cleared;
          for (const Item* p : groups[0].items) {
            const Vec2Int at = Combine::PositionOf(p);
            cleared.insert({at.x, at.y});
          }
          EXPECT_EQ(cleared, Drawn(picture));
        }
}

TEST_F(ShippedPatternsTest, LinesAndSquaresMakeTheirKinds) {
  BonusItemCombiner combiner;
  struct Case {
    std::vector<std::string> picture;
    ItemsTypes kind;
  };
  for (const Case& c : {Case{{"aaaaa"}, ItemsTypes::MULTICOLOR},
                        Case{{"a", "a", "a", "a", "a"}, ItemsTypes::MULTICOLOR},
                        Case{{"aaaa"}, ItemsTypes::VERTICAL_STRIPED},  // clears across its line
                        Case{{"a", "a", "a", "a"}, ItemsTypes::HORIZONTAL_STRIPED},
                        Case{{"aa", "aa"}, ItemsTypes::MARMALADE}, Case{{"aaa"}, ItemsTypes::NONE},
                        Case{{"aa.", ".aa"}, ItemsTypes::NONE}}) {
    SCOPED_TRACE(c.picture[0]);
    EXPECT_EQ(combiner.GetBonusCombine(Group(c.picture), found, ItemsTypes::NONE), c.kind);
  }
}

// A pattern that cannot be read is reported with its file and field and left out; the others load.
TEST_F(ShippedPatternsTest, BadPatternDataNamesTheFileAndField) {
  root.Write("Prefabs/Items/Broken.json",
             {{"name", "Broken"},
              {"components",
               {{{"type", "ItemCombineBehaviour"},
                 {"itemType", "PACKAGE"},
                 {"matrix", {{"xxx..", "x.?..", ".....", ".....", "....."}}}}}}});
  LogCapture log;
  BonusItemCombiner combiner;
  EXPECT_TRUE(log.Contains("Broken.json: components[0].matrix[0][1]")) << log.entries.size();
  EXPECT_EQ(combiner.GetBonusCombine(Group({"aaaaa"}), found, ItemsTypes::NONE),
            ItemsTypes::MULTICOLOR);
}

TEST_F(ShippedPatternsTest, TheDebugSwitchLogsTheGridsAndTheKind) {
  {
    LogCapture quiet;
    BonusItemCombiner combiner;
    combiner.GetBonusCombine(Group({"aa", "aa"}), found, ItemsTypes::NONE);
    EXPECT_TRUE(quiet.entries.empty());
  }
  root.Write("Scriptable/DebugSettings.json", {{"BonusCombinesShowLog", true}});
  LogCapture log;
  BonusItemCombiner combiner;
  EXPECT_TRUE(log.Contains("array rotated")) << "the marmalade patterns while loading";
  combiner.GetBonusCombine(Group({"aa", "aa"}), found, ItemsTypes::NONE);
  EXPECT_TRUE(log.Contains("array compare origin"));
  EXPECT_TRUE(log.Contains("x,x"));
  EXPECT_TRUE(log.Contains("MARMALADE detected"));
}

}  // namespace
}  // namespace cascade
