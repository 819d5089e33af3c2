// Piece operations of a square: the colour pressure, the same-colour group, the walk down the
// flow, piece creation and handing pieces on.
#include "board/PieceOpsFixture.h"
#include "platform/Log.h"

namespace cascade {
namespace {

using test::Cell;
using test::Grid;
using test::PieceOpsTest;

// Places pieces by hand on small fields and checks what squares answer about their surroundings
// and how they create or pass on pieces. Most tests put pieces down, ask a square, and clear the
// cells again without a refill, so that cases do not affect each other. The flow tests follow the
// `nextSquare` links, along which a teleport counts as one step. Session state matters too:
// creation behaves differently during play, and a fall blocker stops pieces from being handed on.
class SquarePieceOpsTest : public PieceOpsTest {};

TEST_F(SquarePieceOpsTest, MatchColorAroundCountsNearNeighboursAsOne) {
  BuildField(Grid(5, 5, false));
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> cells;  // pieces of colour 1 around (2, 2)
    int32_t expected;
  };
  // The result is not a plain count of pieces: two below give 2, but adding one above lowers it to
  // 1. Replacing the method with a simple sum would break these rows.
  const Case cases[] = {
      {"two below", {{2, 3}, {2, 4}}, 2},
      {"two below and one above", {{2, 3}, {2, 4}, {2, 1}}, 1},
      {"one left and one two to the left", {{1, 2}, {0, 2}}, 2},
      {"one below, one right", {{2, 3}, {3, 2}}, 1},
      {"far ones only", {{2, 0}, {4, 2}}, 2},
      {"none", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto [col, row] : c.cells) Put(col, row, ItemsTypes::NONE, 1);
    EXPECT_EQ(At(2, 2)->GetMatchColorAround(1), c.expected);
    EXPECT_EQ(At(2, 2)->GetMatchColorAround(0), 0);
    for (auto [col, row] : c.cells) Clear(col, row);
  }
}

TEST_F(SquarePieceOpsTest, FindMatchesAroundFloodsSameColourAndNotesEveryPieceFound) {
  FieldData data = Grid(5, 3, false);
  Cell(data, 3, 0).separatorIndexes[1] = true;  // a wall on the right of (3, 0)
  BuildField(data);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> cells;  // colour 2, the search starts at the first
    int32_t matches;
    // `found` is the size of the returned group, which is empty when it has fewer than `matches`
    // pieces. `counted` is how many squares the search noted on the field, even if the group was
    // too small.
    size_t found, counted;
  };
  // In the first row two connected pieces miss the minimum of 3, so 0 are returned but 2 noted. In
  // the last row the wall cuts off (4, 0), leaving (2, 0) and (3, 0) with the same outcome.
  const Case cases[] = {
      {"two of three", {{0, 0}, {1, 0}}, 3, 0, 2},
      {"an L of four", {{0, 0}, {1, 0}, {1, 1}, {1, 2}}, 3, 4, 4},
      {"diagonals do not connect", {{0, 0}, {1, 1}, {2, 2}}, 2, 0, 1},
      {"a wall separates", {{2, 0}, {3, 0}, {4, 0}}, 3, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list lives on the field and keeps what earlier searches noted, so each case must start
    // with it empty.
    field->countedSquares.clear();
    for (auto [col, row] : c.cells) Put(col, row, ItemsTypes::NONE, 2);
    auto [col, row] = c.cells.front();
    EXPECT_EQ(At(col, row)->FindMatchesAround(FindSeparating::NONE, c.matches).size(), c.found);
    EXPECT_EQ(field->countedSquares.size(), c.counted);
    for (auto [x, y] : c.cells) Clear(x, y);
  }

  // Falling pieces, ingredients and multicolour pieces break a group; an empty square finds
  // nothing.
  Put(0, 0, ItemsTypes::NONE, 2);
  Put(1, 0, ItemsTypes::NONE, 2)->falling = true;
  Put(0, 1, ItemsTypes::NONE, 2);
  Put(0, 2, ItemsTypes::INGREDIENT, -1);
  // Only (0, 0) and (0, 1) are left to connect, which just meets the minimum of 2.
  EXPECT_EQ(At(0, 0)->FindMatchesAround(FindSeparating::NONE, 2).size(), 2u);
  EXPECT_TRUE(At(4, 2)->FindMatchesAround(FindSeparating::NONE, 1).empty());
}

/// Column 0 flows down into a teleport at (0, 2) that leads to the top of column 1.
FieldData TeleportField() {
  FieldData data = Grid(2, 3, false);
  Cell(data, 0, 0).enterSquare = true;
  // The flow becomes (0, 0), (0, 1), (0, 2), then the jump to (1, 0), and on down to (1, 2).
  Cell(data, 0, 2).teleportCoordinatesLinked = {1, 0};
  return data;
}

TEST_F(SquarePieceOpsTest, NextSquareRecursivelyStopsBeforeALaterTeleportJump) {
  BuildField(Grid(1, 5, false));
  EXPECT_EQ(At(0, 0)->GetNextSquareRecursively(At(0, 0)), At(0, 4)) << "four free successors";
  Put(0, 3);
  EXPECT_EQ(At(0, 0)->GetNextSquareRecursively(At(0, 0)), At(0, 2)) << "stops above a piece";

  BuildField(TeleportField());
  ASSERT_EQ(At(0, 2)->nextSquare.get(), At(1, 0));
  EXPECT_EQ(At(0, 0)->GetNextSquareRecursively(At(0, 0)), At(0, 2))
      << "the third link is a jump: the piece stops before it";
  // Starting on the teleport itself, the walk jumps to (1, 0) and takes the two plain steps below
  // it.
  EXPECT_EQ(At(0, 2)->GetNextSquareRecursively(At(0, 2)), At(1, 2))
      << "a jump that is the first step is taken";
}

TEST_F(SquarePieceOpsTest, UpstreamQuestions) {
  FieldData data = Grid(1, 4, false);
  // The solid block sits between the top cell and the two lower ones, which separates searches
  // that pass obstacles from those that stop at them.
  Cell(data, 0, 1).blocks = {test::Layer(SquareTypes::EmptySquare),
                             test::Layer(SquareTypes::SolidBlock)};
  Cell(data, 0, 1).block = SquareTypes::SolidBlock;
  BuildField(data);
  Square* bottom = At(0, 3);
  EXPECT_TRUE(bottom->IsHaveSolidAbove());
  EXPECT_FALSE(bottom->IsHaveItemsAbove());
  Put(0, 0);
  EXPECT_TRUE(bottom->IsHaveItemsAbove()) << "obstacles do not stop this search";
  EXPECT_FALSE(bottom->IsItemAbove()) << "the solid block ends the walk";
  EXPECT_EQ(bottom->GetItemAbove(), nullptr);
  Item* near = Put(0, 2);
  EXPECT_TRUE(bottom->IsItemAbove());
  EXPECT_EQ(bottom->GetItemAbove(), near);
  // Despite its name the check looks for resting pieces: it holds while both pieces rest and fails
  // once one needs to fall and the other is falling.
  EXPECT_TRUE(bottom->IsHaveFallingItemsAbove());
  near->needFall = true;
  At(0, 0)->GetItem()->falling = true;
  EXPECT_FALSE(bottom->IsHaveFallingItemsAbove()) << "only resting pieces count";

  // An entry cell answers none of them, whatever lies upstream.
  near->needFall = false;
  // With `needFall` reset the nearer piece would count again, so the negative answers below come
  // from the entry flag alone.
  bottom->isEnterPoint = true;
  EXPECT_FALSE(bottom->IsHaveSolidAbove());
  EXPECT_FALSE(bottom->IsHaveItemsAbove());
  EXPECT_FALSE(bottom->IsItemAbove());
  EXPECT_EQ(bottom->GetItemAbove(), nullptr);
  EXPECT_FALSE(bottom->IsHaveFallingItemsAbove());
}

TEST_F(SquarePieceOpsTest, GenItemDuringPlayLeavesTheSquareToARestingPieceUpstream) {
  BuildField(Grid(1, 3, false));
  Put(0, 0);
  // The piece at (0, 0) has a free way down to this square. The new piece points to the square,
  // but the square does not take it, so the link is one-sided.
  Item* made = At(0, 2)->GenItem(false, ItemsTypes::NONE, 1, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->square.get(), At(0, 2));
  EXPECT_EQ(At(0, 2)->GetItem(), nullptr);
  EXPECT_FLOAT_EQ(made->transform().localScale.x, Square::kCreatedScale);

  lm->GameStatus = GameState::PrepareGame;
  Item* prepared = At(0, 1)->GenItem(false, ItemsTypes::NONE, 1, nullptr);
  EXPECT_EQ(At(0, 1)->GetItem(), prepared) << "outside play the square always takes it";
}

TEST_F(SquarePieceOpsTest, GenItemAvoidsReadyMadeLines) {
  // Four colours, 0 to 3. The pair below (0, 0) rules out 1 and the pair to its right rules out 2,
  // which leaves 0 and 3.
  level->colorLimit = 4;
  BuildField(Grid(3, 3, false));
  Put(0, 1, ItemsTypes::NONE, 1);
  Put(0, 2, ItemsTypes::NONE, 1);
  Put(1, 0, ItemsTypes::NONE, 2);
  Put(2, 0, ItemsTypes::NONE, 2);
  // One draw could avoid both colours by luck, so many seeds are tried. Colour -1 leaves the
  // choice to GenItem.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Random::InitState(seed);
    Item* made = At(0, 0)->GenItem(false, ItemsTypes::NONE, -1, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->color() == 0 || made->color() == 3)
        << "colours 1 and 2 would finish a line; seed " << seed;
    Clear(0, 0);
  }
}

TEST_F(SquarePieceOpsTest, MissingPoolKindIsReportedAndMakesNothing) {
  BuildField(Grid(2, 2, false));
  // Both sources have to go: the spirals already pooled, and the settings entry that describes the
  // kind. The file must be rewritten before the settings are loaded again.
  ObjectPooler::Instance->DestroyObjects("SPIRAL");
  root.Write("Scriptable/PoolSettings.json",
             nlohmann::json{{"itemsToPool", nlohmann::json::array()}});
  ObjectPooler::Instance->LoadSettings();
  std::vector<std::string> reports;
  Log::Sink previousSink_ = Log::SetSink([&reports](const LogEntry& entry) {
    const std::string& m = entry.message;
    reports.push_back(m);
  });
  EXPECT_EQ(At(0, 0)->GenItem(false, ItemsTypes::SPIRAL, -1, nullptr), nullptr);
  EXPECT_EQ(At(0, 0)->GetItem(), nullptr);
  // The sink holds a reference to the local `reports`, so it must be replaced before the test
  // returns. The checks above are EXPECTs, which do not return early and skip this.
  Log::SetSink(std::move(previousSink_));
  EXPECT_EQ(reports, std::vector<std::string>{"there is no SPIRAL in pool"});
}

TEST_F(SquarePieceOpsTest, CheckFallOutHandsThePieceDownUnlessFallsAreStopped) {
  BuildField(Grid(1, 4, false));
  Item* piece = Put(0, 0);
  // An entry in this list is enough to hold falls; here it happens to be the piece's own object.
  lm->_stopFall.emplace_back(piece->gameObject());
  At(0, 0)->CheckFallOut();
  EXPECT_EQ(At(0, 0)->GetItem(), piece) << "a fall blocker holds everything";
  lm->_stopFall.clear();

  // One call moves the piece's ownership all the way from row 0 to row 3. The visible fall comes
  // later, as frames are stepped.
  At(0, 0)->CheckFallOut();
  EXPECT_EQ(At(0, 0)->GetItem(), nullptr);
  EXPECT_EQ(At(0, 3)->GetItem(), piece);
  EXPECT_EQ(piece->square.get(), At(0, 3));
  EXPECT_EQ(piece->previousSquare.get(), At(0, 0));
  EXPECT_TRUE(piece->falling) << "it falls to the square it claimed";
  ASSERT_TRUE(world.StepUntil([&] { return !piece->falling; }, 2, kDt));
  EXPECT_NEAR(piece->transform().position().y, At(0, 3)->transform().position().y, 1e-3);
}

}  // namespace
}  // namespace cascade
