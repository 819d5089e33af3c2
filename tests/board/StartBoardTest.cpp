// The start board: a piece on every open square, no line of three and no 2 x 2 square of one
// colour left, placed pieces unchanged, and the marmalade pieces of levels that ask for them.
#include <span>

#include "board/MarmaladeCombines.h"
#include "board/PieceOpsFixture.h"
#include "matching/CombineManager.h"

namespace cascade {
namespace {

using test::Cell;
using test::Grid;
using test::PieceOpsTest;

// Checks the board a level begins with. One test builds an 8 x 8 field in the PrepareGame state
// under several random seeds and inspects it after SettleStartBoard; another does so once on a 5 x
// 2 field with marmalade enabled. The third puts pieces by hand and calls the 2 x 2 square finder
// directly, because the seed test relies on that finder returning nothing. BuildField has to run
// before SettleStartBoard and before `field` is read.
class StartBoardTest : public PieceOpsTest {
 protected:
  /// An 8 x 8 field with a hole, a solid block and two placed pieces of colour 2.
  FieldData StartField() {
    FieldData data = Grid(8, 8);
    Cell(data, 4, 4).block = SquareTypes::NONE;
    Cell(data, 6, 6).blocks = {test::Layer(SquareTypes::EmptySquare),
                               test::Layer(SquareTypes::SolidBlock)};
    Cell(data, 6, 6).block = SquareTypes::SolidBlock;
    for (auto [col, row] : {std::pair{2, 3}, std::pair{3, 3}}) {
      ItemForEditor placed;
      placed.Color = 2;
      placed.Texture = "placed";
      Cell(data, col, row).item = placed;
    }
    return data;
  }
  static bool HasLine(const FieldBoard& f) {
    CombineManager cm;
    std::span<Combine* const> all;
    // GetCombines returns a result and also takes `all` to fill; a line in either one counts, so
    // both must be empty.
    return !cm.GetCombines(f, all, ItemsTypes::NONE).empty() || !all.empty();
  }
};

TEST_F(StartBoardTest, NoLineNoSquareAndPlacedPiecesKeepTheirColour) {
  level->colorLimit = 4;  // few colours make ready-made matches likely
  for (uint32_t seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
    SCOPED_TRACE(seed);
    Random::InitState(seed);
    // The board of the seed before is destroyed first, so the checks below read one fresh board
    // per seed.
    if (field) world.Destroy(field->gameObject());
    BuildField(StartField(), GameState::PrepareGame);
    SettleStartBoard();
    EXPECT_FALSE(HasLine(*field));
    EXPECT_TRUE(MarmaladeCombines::GetMarmaladeCombines(*field).empty());
    for (Square* sq : field->GetSquares()) {
      // The hole at 4,4 and the solid block at 6,6 must stay empty and open squares must be
      // filled; comparing the two flags catches a mistake either way.
      const bool open = !sq->IsNone() && sq->CanGoInto();
      EXPECT_EQ(sq->GetItem() != nullptr, open) << sq->col << "," << sq->row;
    }
    for (int col : {2, 3}) {
      ASSERT_NE(ItemAt(col, 3), nullptr);
      EXPECT_TRUE(ItemAt(col, 3)->tutorialItem);
      EXPECT_EQ(ItemAt(col, 3)->color(), 2);
      EXPECT_TRUE(ItemAt(col, 3)->itemForEditor.has_value());
    }
  }
}

TEST_F(StartBoardTest, MarmaladeSquareFinderSeesOnlyFourOfOneColourSideBySide) {
  BuildField(Grid(3, 3, false));
  for (auto [col, row] : {std::pair{0, 0}, {1, 0}, {0, 1}}) Put(col, row, ItemsTypes::NONE, 1);
  EXPECT_TRUE(MarmaladeCombines::GetMarmaladeCombines(*field).empty());
  Item* fourth = Put(1, 1, ItemsTypes::NONE, 1);
  // A single 2 x 2 square gives a result of size four, not one.
  EXPECT_EQ(MarmaladeCombines::GetMarmaladeCombines(*field).size(), 4u);
  fourth->falling = true;
  EXPECT_TRUE(MarmaladeCombines::GetMarmaladeCombines(*field).empty()) << "a falling piece";
}

TEST_F(StartBoardTest, MarmaladeLevelsStartWithTwoMarmaladePieces) {
  level->enableMarmalade = true;
  FieldData data = Grid(5, 2);
  ItemForEditor placed;
  placed.Color = 0;
  placed.Texture = "placed";
  Cell(data, 0, 0).item = placed;
  BuildField(data, GameState::PrepareGame);
  SettleStartBoard();
  int marmalade = 0, simple = 0;
  for (Item* i : field->GetItems()) {
    marmalade += i->currentType == ItemsTypes::MARMALADE;
    simple += i->currentType == ItemsTypes::NONE;
  }
  // The field has 5 x 2 = 10 squares, so 2 + 8 also rules out any third kind of piece.
  EXPECT_EQ(marmalade, 2);
  EXPECT_EQ(simple, 8);
  EXPECT_EQ(ItemAt(0, 0)->currentType, ItemsTypes::NONE) << "a placed piece is never chosen";
}

}  // namespace
}  // namespace cascade
