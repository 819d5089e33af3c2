// Match detection: counting while adding, the field scan and its colour test, separators,
// grouping of crossing lines, classification and the plain piece lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardTestData.h"
#include "core/LevelManager.h"
#include "matching/CombineManager.h"
#include "matching/MatchTestBoard.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace cascade {
namespace {

/// A list of cells (column, row).
using Path = std::vector<Vec2Int>;

// Both ends are included, so Row(0, 0, 3) gives the four cells (0,0) to (3,0).
Path Row(int row, int from, int to) {
  Path out;
  for (int col = from; col <= to; ++col) out.push_back({col, row});
  return out;
}
Path Column(int col, int from, int to) {
  Path out;
  for (int row = from; row <= to; ++row) out.push_back({col, row});
  return out;
}
// Duplicates stay: joining Row(0, 0, 2) and Column(0, 0, 2) gives six entries with (0,0) twice,
// which is how a merged crossing is expected to list its corner.
Path Join(Path a, const Path& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Path written "(col,row)" one after another, so that failures read plainly.
std::string Str(const Path& cells) {
  std::string out;
  for (Vec2Int at : cells) out += "(" + std::to_string(at.x) + "," + std::to_string(at.y) + ")";
  return out;
}
// Order and repeated pieces survive the conversion, so comparing two of these strings also checks
// the order in which a group lists its pieces.
std::string Str(const std::vector<Item*>& items) {
  Path cells;
  for (const Item* item : items) cells.push_back(Combine::PositionOf(item));
  return Str(cells);
}
std::string Str(const Combine& c) {
  return Str(c.items);
}
std::vector<std::string> Str(const std::vector<Combine>& combines) {
  std::vector<std::string> out;
  for (const Combine& c : combines) out.push_back(Str(c));
  return out;
}
std::vector<std::string> Str(const std::vector<Path>& groups) {
  std::vector<std::string> out;
  for (const Path& g : groups) out.push_back(Str(g));
  return out;
}

/// A pattern matcher that answers `kind` for the groups `accepts` picks, covering each distinct
/// piece of the group once.
class ScriptedCombiner : public BonusItemCombiner {
 public:
  // While this is unset, the matcher answers NONE for every group.
  std::function<bool(const Combine&)> accepts;
  ItemsTypes kind = ItemsTypes::PACKAGE;

  ItemsTypes GetBonusCombine(const Combine& c, std::vector<ItemTemplate>& found,
                             ItemsTypes) override {
    // Cleared before the test of the group, so a refused group leaves no pieces from an earlier
    // call behind.
    found.clear();
    if (!accepts || !accepts(c)) return ItemsTypes::NONE;
    // A merged group lists its crossing piece once per line. Skipping pieces already in found
    // turns the six entries of a three by three L into five templates.
    for (Item* p : c.items) {
      if (std::any_of(found.begin(), found.end(),
                      [p](const ItemTemplate& t) { return t.itemRef == p; }))
        continue;
      const Vec2Int at = Combine::PositionOf(p);
      found.emplace_back(Vec2(static_cast<float>(at.x), static_cast<float>(at.y)), true);
      // The piece is attached separately, because the template is built from the position alone.
      // The duplicate test above reads this reference for the pieces that follow.
      found.back().itemRef = p;
    }
    return kind;
  }
};

// A straight line of three counts 3 in its own direction and 1 in the other, so it is refused; an
// L of three and three counts 3 and 3 and passes.
bool IsCrossing(const Combine& c) {
  return c.hCount > 2 && c.vCount > 2;
}

// Each test draws a board, scans it with a manager and compares the groups as strings of cells.
// The plain manager has no patterns, while WithPatterns supplies one with a scripted matcher, so
// grouping can be tested apart from real pattern data.
class CombineManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }

  test::MatchBoard& Board(const std::vector<std::string>& picture) {
    // The width comes from the first row, so a picture needs at least one row and its rows should
    // be equally long.
    return Board(test::Grid(static_cast<int>(picture[0].size()), static_cast<int>(picture.size())),
                 picture);
  }
  test::MatchBoard& Board(FieldData data, const std::vector<std::string>& picture) {
    // The new board is built in the same world before the old one is released. Pieces must be
    // fetched again with At after this call, since earlier pointers belong to the previous board.
    board = std::make_unique<test::MatchBoard>(world, std::move(data), picture);
    EXPECT_EQ(board->error, "");
    return *board;
  }
  /// A manager whose matcher accepts what `accepts` picks.
  CombineManager& WithPatterns(std::function<bool(const Combine&)> accepts,
                               ItemsTypes kind = ItemsTypes::PACKAGE) {
    // The matcher is set up before it is moved into the manager, because the local pointer is
    // empty afterwards. The returned reference lasts until the next call, which replaces the
    // manager.
    auto combiner = std::make_unique<ScriptedCombiner>();
    combiner->accepts = std::move(accepts);
    combiner->kind = kind;
    patterned = std::make_unique<CombineManager>(std::move(combiner));
    return *patterned;
  }

  // Members are destroyed in reverse order, so the world outlives the board that was built in it.
  World world;
  std::unique_ptr<test::MatchBoard> board;
  /// Without bonus patterns, whatever data an earlier test left in place.
  CombineManager manager{std::make_unique<BonusItemCombiner>(std::vector<CombinePatterns>{})};
  std::unique_ptr<CombineManager> patterned;
};

// ---- Counting ----------------------------------------------------------------------------

TEST_F(CombineManagerTest, CountersFollowTheStepsBetweenAddedPieces) {
  // Two pairs of counts are expected because adding only compares a piece with the one before it,
  // while the correction looks at the whole group. In these cases the corrected counts equal the
  // number of different columns and rows.
  struct Case {
    const char* name;
    Path cells;
    int h, v;                    // after AddingItem
    int correctedH, correctedV;  // after CorrectCombine
  };
  // In the step case the count across reaches 2 at (1,0), restarts at 1 on (2,1) and ends at 2;
  // the correction sees four columns and two rows. In the cross, (2,0), (2,1) and (2,3) count 3
  // down although row 2 is skipped between them, and the correction gives 5 and 4 for columns 0 to
  // 4 and rows 0 to 3.
  const Case cases[] = {
      {"line of four across", Row(0, 0, 3), 4, 1, 4, 1},
      {"line of three down", Column(1, 0, 2), 1, 3, 1, 3},
      {"a step into another row restarts the count across",
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}},
       2,
       1,
       4,
       2},
      {"L of three and three, corner once", Join(Row(0, 0, 2), Column(0, 1, 2)), 1, 2, 3, 3},
      {"T of three and three", Join(Row(0, 0, 2), Column(1, 1, 2)), 1, 2, 3, 3},
      {"cross of five and three", Join(Row(2, 0, 4), {{2, 0}, {2, 1}, {2, 3}}), 1, 3, 5, 4},
  };
  Board({".....", ".....", ".....", ".....", "....."});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Combine combine;
    std::vector<Item*> pieces;
    for (Vec2Int at : c.cells)
      pieces.push_back(board->Put(board->field->GetSquare(at.x, at.y), 'a'));
    for (Item* p : pieces) combine.AddingItem(p);
    EXPECT_EQ(combine.hCount, c.h);
    EXPECT_EQ(combine.vCount, c.v);
    EXPECT_EQ(combine.addingItem, pieces.back());
    EXPECT_EQ(combine.items, pieces);
    combine.CorrectCombine();
    EXPECT_EQ(combine.hCount, c.correctedH);
    EXPECT_EQ(combine.vCount, c.correctedV);

    // Converting a whole list must end with the corrected counts, without a separate call to
    // CorrectCombine.
    Combine converted;
    converted.ConvertToCombine(pieces);
    EXPECT_EQ(converted.hCount, c.correctedH);
    EXPECT_EQ(converted.vCount, c.correctedV);
    // The cases share squares such as (0,0), so each square lets go of its piece before the next
    // case puts a new one there.
    for (Item* p : pieces) {
      p->square->item.reset();
      Destroy(p->gameObject());
    }
    world.Frame(1.0 / 60);
  }
  // Null input adds nothing: the counts stay 0 and the last position stays at (-1, -1), which lies
  // outside the board.
  Combine untouched;
  untouched.ConvertToCombine(nullptr);
  EXPECT_TRUE(untouched.items.empty());
  EXPECT_EQ(untouched.hCount, 0);
  EXPECT_EQ(untouched.latestItemPositionH, Vec2(-1, -1));
}

// ---- Field scan --------------------------------------------------------------------------

TEST_F(CombineManagerTest, ScanFindsStraightLinesOfThreeOrMore) {
  struct Case {
    const char* name;
    std::vector<std::string> picture;
    std::vector<Path> groups;
  };
  // The test looks at the neighbour to the left or above, which makes it one-sided. In "aaMa" the
  // M follows a plain piece and completes columns 0 to 2, but the last piece has M as its
  // neighbour and starts anew. In "aMaa" that same break leaves runs too short to count, while
  // "Maaa" still gives columns 1 to 3.
  const Case cases[] = {
      {"row of three", {"aaab", "bcbc"}, {Row(0, 0, 2)}},
      {"column of three", {"ab", "ac", "ab", "bc"}, {Column(0, 0, 2)}},
      {"line of four", {"baaaa", "cbcbc"}, {Row(0, 1, 4)}},
      {"line of five", {"aaaaa"}, {Row(0, 0, 4)}},
      {"column of five", {"a", "a", "a", "a", "a"}, {Column(0, 0, 4)}},
      {"two separate lines, rows first",
       {"bcbca", "aaaba", "cbcca", "bcbab"},
       {Row(1, 0, 2), Column(4, 0, 2)}},
      {"two lines of one row", {"aaabbb"}, {Row(0, 0, 2), Row(0, 3, 5)}},
      {"run of two", {"aab", "bba"}, {}},
      // The neighbour's kind breaks the line; the special piece itself may continue one.
      {"multicolour left neighbour", {"aMaa"}, {}},
      {"multicolour continues the line before it", {"aaMa"}, {Row(0, 0, 2)}},
      {"line after a multicolour", {"Maaa"}, {Row(0, 1, 3)}},
      {"ingredient left neighbour", {"aIaa"}, {}},
      {"ingredient continues the line before it", {"aaIa"}, {Row(0, 0, 2)}},
      {"multicolour top neighbour", {"a", "M", "a", "a"}, {}},
      {"ingredient top neighbour", {"a", "I", "a", "a"}, {}},
      {"piece outside matches", {"aana"}, {}},
      {"line after a piece outside matches", {"naaa"}, {Row(0, 1, 3)}},
      {"empty square", {"aa.a"}, {}},
      {"falling piece in a row", {"aaFa"}, {}},
      {"destroying piece in a column", {"a", "a", "D", "a"}, {}},
      {"line beside a falling piece", {"aaaF"}, {Row(0, 0, 2)}},
  };
  // One manager scans every board in turn, so the size checks at the end of the loop also show
  // that nothing is kept from the previous board.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board(c.picture);
    std::vector<Combine> found = manager.GetCombines(*board->field, ItemsTypes::NONE);
    EXPECT_EQ(Str(found), Str(c.groups));
    // The comparison above does not stop the test when it fails, so the loop is bounded by both
    // lists.
    for (size_t i = 0; i < found.size() && i < c.groups.size(); ++i) {
      EXPECT_EQ(found[i].nextType, ItemsTypes::NONE);
      EXPECT_EQ(found[i].color, found[i].items.front()->color());
    }
    // Two cells in the same row mean a line across. Such a line of n counts n across and 1 down,
    // and a column the reverse.
    if (found.size() == 1 && c.groups.size() == 1) {
      const bool across = c.groups[0][0].y == c.groups[0][1].y;
      const int n = static_cast<int>(c.groups[0].size());
      EXPECT_EQ(found[0].hCount, across ? n : 1);
      EXPECT_EQ(found[0].vCount, across ? 1 : n);
    }
    EXPECT_EQ(manager.maxCols, static_cast<int>(c.picture[0].size()));
    EXPECT_EQ(manager.maxRows, static_cast<int>(c.picture.size()));
    // Columns are scanned after rows, so the flag is still set when the scan ends. This order also
    // puts the row first in the case of two separate lines, although the column starts higher up.
    EXPECT_TRUE(manager.vChecking);
  }
}

// Every picture is a line of exactly three, so a single cut leaves at most two pieces together.
// The first two cases mark the same border from either side: a separator stored on just one of the
// two cells must be enough.
TEST_F(CombineManagerTest, SeparatorsBreakLinesWhateverTheColours) {
  // Side of a cell's separator: 0 left, 1 right, 2 top, 3 bottom.
  struct Case {
    const char* name;
    std::vector<std::string> picture;
    Vec2Int cell;
    int side;
  };
  const Case cases[] = {
      {"right side of the first", {"aaa"}, {0, 0}, 1},
      {"left side of the second", {"aaa"}, {1, 0}, 0},
      {"bottom side of the top one", {"a", "a", "a"}, {0, 0}, 3},
      {"top side of the last", {"a", "a", "a"}, {0, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldData data =
        test::Grid(static_cast<int>(c.picture[0].size()), static_cast<int>(c.picture.size()));
    // The separator has to be in the data before the board is built from it.
    test::Cell(data, c.cell.x, c.cell.y).separatorIndexes[static_cast<size_t>(c.side)] = true;
    Board(data, c.picture);
    EXPECT_TRUE(manager.GetCombines(*board->field).empty());
  }
}

TEST_F(CombineManagerTest, AllFoundCombinesAreTheStraightLinesBeforeGrouping) {
  // The first row and the first column both hold three pieces of colour 'a' and share (0,0); no
  // other line reaches three.
  Board({"aaab", "abcc", "acbb"});  // an L of three and three
  std::span<Combine* const> all;
  std::vector<Combine> found = manager.GetCombines(*board->field, all, ItemsTypes::NONE);
  ASSERT_EQ(all.size(), 2u);
  // The span is a view of the manager's list and not a copy, so read it before scanning again with
  // the same manager.
  EXPECT_EQ(all.data(), manager.match3Combines.data()) << "the manager's own list";
  EXPECT_EQ(Str(*all[0]), Str(Row(0, 0, 2)));
  EXPECT_EQ(Str(*all[1]), Str(Column(0, 0, 2)));
  // Without a pattern for the crossing the two lines are consumed: one empty group remains.
  ASSERT_EQ(found.size(), 1u);
  // GetCombines hands the emptied group back instead of dropping it, so callers must expect groups
  // without pieces; GetCombinedItems filters them out.
  EXPECT_TRUE(found[0].items.empty());
  EXPECT_EQ(found[0].nextType, ItemsTypes::NONE);
  // After the scan each piece maps to its vertical run, rewritten by the merge.
  EXPECT_EQ(manager.dic.size(), 12u);
}

// ---- Grouping with patterns --------------------------------------------------------------

TEST_F(CombineManagerTest, CrossingLinesMergeWhenAPatternCoversThem) {
  Board({"aaab", "abcc", "acbb"});
  CombineManager& m = WithPatterns(IsCrossing);
  std::vector<Combine> found = m.GetCombines(*board->field, ItemsTypes::NONE);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(Str(found[0]), Str(Join(Row(0, 0, 2), Column(0, 0, 2)))) << "corner listed twice";
  // Counts of merged lines are added and reduced by one for the shared piece: 3 + 1 - 1 across and
  // 1 + 3 - 1 down.
  EXPECT_EQ(found[0].hCount, 3);
  EXPECT_EQ(found[0].vCount, 3);
  EXPECT_EQ(found[0].nextType, ItemsTypes::PACKAGE);
  EXPECT_EQ(found[0].color, 0);
  EXPECT_EQ(m.dic.Get(board->At(2, 0)), m.dic.Get(board->At(0, 2)))
      << "both lines map to the merge";
}

TEST_F(CombineManagerTest, AThirdLineMergesAgainAndTheFirstMergeStays) {
  Board({"aaa", "aba", "aca"});  // a row crossed by two columns
  CombineManager& m = WithPatterns(IsCrossing);
  std::vector<Combine> found = m.GetCombines(*board->field, ItemsTypes::NONE);
  // The row first merges with the left column, then the right column merges with that result. Both
  // merges are returned, so the two groups share pieces.
  ASSERT_EQ(found.size(), 2u);
  const Path first = Join(Row(0, 0, 2), Column(0, 0, 2));
  EXPECT_EQ(Str(found[0]), Str(first));
  // The line being merged comes first, followed by the pieces of the earlier merge.
  EXPECT_EQ(Str(found[1]), Str(Join(Column(2, 0, 2), first)));
  EXPECT_EQ(found[1].hCount, 1 + 3 - 1);
  // The sum gives 5 although the shape spans only three rows, so after repeated merges a count is
  // not the extent of the group.
  EXPECT_EQ(found[1].vCount, 3 + 3 - 1);
}

TEST_F(CombineManagerTest, APatternOnALineHandsBackTheCoveredPieces) {
  Board({"aaaa"});
  CombineManager& m =
      WithPatterns([](const Combine& c) { return c.hCount >= 4; }, ItemsTypes::VERTICAL_STRIPED);
  // PACKAGE is passed as the preferred kind, yet the matcher's own answer must come back.
  std::vector<Combine> found = m.GetCombines(*board->field, ItemsTypes::PACKAGE);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].nextType, ItemsTypes::VERTICAL_STRIPED);
  EXPECT_EQ(Str(found[0]), Str(Row(0, 0, 3)));
  EXPECT_EQ(m.prioritiseItem, ItemsTypes::NONE) << "grouping always runs unprioritised";
}

// ---- Combines built by the caller --------------------------------------------------------

TEST_F(CombineManagerTest, ASingleCombineIsNeverMergedOnlyTrimmed) {
  Board({".....", ".....", "....."});
  // Pieces are returned in the order of the cells, which is also the order in which they are then
  // counted.
  auto build = [&](const Path& cells) {
    std::vector<Item*> pieces;
    for (Vec2Int at : cells) pieces.push_back(board->Put(board->field->GetSquare(at.x, at.y), 'a'));
    return pieces;
  };
  // An L built by a swap: trimmed to its row (equal extents keep the row).
  std::vector<Item*> l = build(Join(Row(0, 0, 2), Column(0, 1, 2)));
  Combine lShape;
  lShape.ConvertToCombine(l);
  // CheckCombines takes both the list of combines and a map from each piece to its combine, so the
  // map is filled first. It stores pointers to the local combines, which must stay alive during
  // the call.
  PieceCombineMap d;
  for (Item* p : lShape.items) d.Set(p, &lShape);
  std::vector<Combine> found = manager.CheckCombines(d, std::vector<Combine*>{&lShape});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(Str(found[0]), Str(Row(0, 0, 2)));
  EXPECT_EQ(Str(lShape), Str(Row(0, 0, 2))) << "trimmed in place";

  // Four across in two rows of two: the longest line has two pieces, so nothing is returned.
  std::vector<Item*> stairs = build({{1, 2}, {2, 2}, {3, 1}, {4, 1}});
  Combine broken;
  broken.ConvertToCombine(stairs);
  // The stairs span four columns, so by its count alone the group would pass as a match. This
  // makes sure that the empty result below comes from trimming to the longest line.
  ASSERT_GT(broken.hCount, 2);
  for (Item* p : broken.items) d.Set(p, &broken);
  EXPECT_TRUE(manager.CheckCombines(d, std::vector<Combine*>{&broken}).empty());
}

// ---- Plain piece lists -------------------------------------------------------------------

TEST_F(CombineManagerTest, CombinedItemsGiveTheBonusToTheDraggedOrSwitchedPiece) {
  LevelManager session;  // only its last dragged and switched pieces are read
  LevelManager::THIS = &session;
  // A fixed seed makes the random choice in the last part repeatable.
  Random::InitState(7);
  struct Case {
    const char* name;
    Vec2Int dragged, switched;
    bool set;
    Vec2Int expected;  // (-1, -1): no piece changes
  };
  // Only (0,0) to (2,0) match. In the second case the dragged piece at (0,1) is a 'b' outside the
  // match, so the bonus falls to the switched piece at (2,0).
  const Case cases[] = {
      {"dragged piece in the match", {1, 0}, {1, 1}, true, {1, 0}},
      {"dragged of another colour: the switched one", {0, 1}, {2, 0}, true, {2, 0}},
      {"not asked to set", {1, 0}, {1, 1}, false, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board({"aaab", "bbcc"});
    CombineManager& m = WithPatterns([](const Combine& g) { return g.hCount == 3; });
    // Set after the board is built, because every case has new pieces.
    session.lastDraggedItem = board->At(c.dragged.x, c.dragged.y);
    session.lastSwitchedItem = board->At(c.switched.x, c.switched.y);
    std::vector<std::vector<Item*>> lists = m.GetCombinedItems(*board->field, c.set);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Str(lists[0]), Str(Row(0, 0, 2)));
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 4; ++col)
        EXPECT_EQ(board->At(col, row)->NextType(),
                  Vec2Int(col, row) == c.expected ? ItemsTypes::PACKAGE : ItemsTypes::NONE)
            << col << "," << row;
  }
  // No session: a random piece of the match takes the bonus.
  LevelManager::THIS = nullptr;
  Board({"aaab"});
  CombineManager& m = WithPatterns([](const Combine& g) { return g.hCount == 3; });
  m.GetCombinedItems(*board->field, true);
  int bonuses = 0;
  // Which piece is chosen does not matter, only that exactly one of the three changes.
  for (int col = 0; col < 3; ++col) bonuses += board->At(col, 0)->NextType() == ItemsTypes::PACKAGE;
  EXPECT_EQ(bonuses, 1);
}

TEST_F(CombineManagerTest, CombinedItemsLeaveOutEmptyGroups) {
  // The row and the column of three cross at (0,0). The scan consumes them into one empty group,
  // which must not appear as an empty list.
  Board({"aaab", "abcc", "acbb", "bcca"});  // an L consumed without a pattern
  EXPECT_TRUE(manager.GetCombinedItems(*board->field, true).empty());
}

}  // namespace
}  // namespace cascade
