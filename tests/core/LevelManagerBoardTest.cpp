// The session's board queries: rows and columns of pieces, the 3 x 3 block around a square and
// the line probes that find the pieces in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "platform/Physics2D.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {
namespace {

/// A field of `cols` x `rows` plain squares built by the board, a piece with a collider on the
/// "Item" layer on every square, and a controller playing it.
class BoardQueryTest : public ::testing::Test {
 protected:
  void Build(int cols, int rows) {
    // The controller starts on the map first: entering it lets go of any field.
    lm = world.CreateObject("controller")->AddComponent<LevelManager>();
    world.Frame(1.0 / 60);
    FieldData data;
    data.maxCols = cols;
    data.maxRows = rows;
    data.levelSquares.assign(static_cast<size_t>(cols * rows), SquareBlocks{});
    for (int i = 0; i < cols * rows; ++i) {
      SquareBlocks& cell = data.levelSquares[static_cast<size_t>(i)];
      cell.block = SquareTypes::EmptySquare;
      cell.direction = {0, -1};
      cell.position = {i % cols, i / cols};
    }
    field = world.CreateObject("field")->AddComponent<FieldBoard>();
    field->fieldData = data;
    std::string error = field->CreateField();
    ASSERT_TRUE(error.empty()) << error;
    for (Square* sq : field->GetSquares()) {
      SceneObject* obj = world.CreateObject("piece " + sq->gameObject()->name, sq->gameObject());
      obj->layer = LayerMask::NameToLayer("Item");
      obj->AddComponent<BoxCollider2D>();
      Item* item = obj->AddComponent<Item>();
      item->square = sq;
      sq->item = item;
    }
    lm->fieldBoards.emplace_back(field);
    lm->currentSubLevel = 1;
  }
  void SetUp() override {
    PlayerPrefs::UseMemory();
    Time::Reset();
    Physics2D::Install();
    Item::directionHints = 0;
    previousRoots = Resources::Roots();
    Resources::SetRoots({CASCADE_TEST_DATA});
  }
  void TearDown() override { Resources::SetRoots(previousRoots); }

  Item* At(int col, int row) const { return field->GetSquare(col, row)->GetItem(); }
  /// "col,row" of each piece.
  static std::vector<std::string> Cells(const std::vector<Item*>& items) {
    std::vector<std::string> out;
    for (Item* i : items)
      out.push_back(i ? std::to_string(i->square->col) + "," + std::to_string(i->square->row)
                      : "null");
    return out;
  }
  static std::vector<std::string> Cells(const std::vector<Square*>& squares) {
    std::vector<std::string> out;
    for (Square* s : squares) out.push_back(std::to_string(s->col) + "," + std::to_string(s->row));
    return out;
  }
  using Names = std::vector<std::string>;

  std::vector<std::filesystem::path> previousRoots;
  World world;
  FieldBoard* field = nullptr;
  LevelManager* lm = nullptr;
};

TEST_F(BoardQueryTest, RowsAndColumnsListTheOwnPieceTwiceAndMayStopAtUndestroyables) {
  Build(4, 4);
  Square* sq = field->GetSquare(1, 2);
  EXPECT_EQ(Cells(lm->GetRow(sq)), (Names{"1,2", "2,2", "3,2", "1,2", "0,2"}));
  EXPECT_EQ(Cells(lm->GetColumn(sq)), (Names{"1,2", "1,3", "1,2", "1,1", "1,0"}));
  EXPECT_EQ(Cells(lm->GetColumn(1)), (Names{"1,0", "1,1", "1,2", "1,3"}));

  // An empty square adds nothing; an undestroyable one stops the walk only when switched on.
  field->GetSquare(0, 2)->item = nullptr;
  field->GetSquare(3, 2)->type = SquareTypes::UndestrBlock;
  field->GetSquare(1, 0)->type = SquareTypes::UndestrBlock;
  EXPECT_EQ(Cells(lm->GetRow(sq)), (Names{"1,2", "2,2", "3,2", "1,2"}));
  lm->AdditionalSettings.StripedStopByUndestroyable = true;
  EXPECT_EQ(Cells(lm->GetRow(sq)), (Names{"1,2", "2,2", "1,2"}));
  EXPECT_EQ(Cells(lm->GetColumn(sq)), (Names{"1,2", "1,3", "1,2", "1,1"}));
}

TEST_F(BoardQueryTest, RowAndColumnSquaresLeaveHolesOut) {
  Build(3, 3);
  field->GetSquare(1, 0)->type = SquareTypes::NONE;
  EXPECT_EQ(Cells(lm->GetRowSquare(0)), (Names{"0,0", "2,0"}));
  EXPECT_EQ(Cells(lm->GetColumnSquare(1)), (Names{"1,1", "1,2"}));
  EXPECT_EQ(lm->GetSquare(-1, 0, false), nullptr);
  EXPECT_EQ(lm->GetSquare(-1, 0, true), field->GetSquare(0, 0));
}

TEST_F(BoardQueryTest, TheBlockAroundAnEdgeSquareIsClampedIntoTheField) {
  Build(3, 3);
  EXPECT_EQ(Cells(lm->GetSquaresAroundSquare(field->GetSquare(1, 1))),
            (Names{"0,0", "1,0", "2,0", "0,1", "1,1", "2,1", "0,2", "1,2", "2,2"}));
  EXPECT_EQ(Cells(lm->GetSquaresAroundSquare(field->GetSquare(0, 0))),
            (Names{"0,0", "0,0", "1,0", "0,0", "0,0", "1,0", "0,1", "0,1", "1,1"}));
}

TEST_F(BoardQueryTest, LineProbesFindThePieceOfEachCellOfTheBlock) {
  Build(3, 3);
  EXPECT_EQ(Cells(lm->GetItemsAround8(field->GetSquare(1, 1))),
            (Names{"0,0", "1,0", "2,0", "0,1", "1,1", "2,1", "0,2", "1,2", "2,2"}));
  EXPECT_EQ(Cells(lm->GetItemsAround9(field->GetSquare(0, 0))),
            (Names{"0,0", "0,0", "1,0", "0,0", "0,0", "1,0", "0,1", "0,1", "1,1", "0,0"}));

  // A cell without a piece contributes the nearest piece the probe met on the way, if any.
  At(2, 1)->gameObject()->SetActive(false);
  field->GetSquare(2, 1)->item = nullptr;
  EXPECT_EQ(Cells(lm->GetItemsAround8(field->GetSquare(1, 1)))[5], "1,1");
  EXPECT_EQ(lm->GetItemsAround8(nullptr).size(), 0u);
}

TEST_F(BoardQueryTest, IdleHintMovesTheChainsOfAMixedFlowFurthestFirst) {
  Build(3, 3);
  // Each column is one chain; the right column reaches furthest.
  for (int col = 0; col < 3; ++col) {
    std::vector<Ref<Square>> chain;
    for (int row = 0; row < 3; ++row) chain.emplace_back(field->GetSquare(col, row));
    for (int row = 0; row < 3; ++row) {
      field->GetSquare(col, row)->squaresGroup = chain;
      field->GetSquare(col, row)->orderInSequence = row + 10 * col;
    }
  }
  At(1, 1)->destroying = true;
  auto hintAfterPlayStarts = [&] {
    lm->fieldBoards = {field};
    lm->currentSubLevel = 1;
    lm->SetGameStatus(GameState::WaitForPopup);
    world.Step(2);  // the camera flight ends in the level-start popup
    lm->SetGameStatus(GameState::Playing);
    world.Step(1.5);
  };

  hintAfterPlayStarts();
  EXPECT_EQ(Item::directionHints, 0) << "one flow direction needs no hint";

  field->GetSquare(0, 0)->direction = {1, 0};
  hintAfterPlayStarts();
  ASSERT_EQ(Item::directionHints, 8);
  EXPECT_EQ(At(1, 1)->directionHintStamp, 0) << "a piece being destroyed is left alone";
  for (int row = 0; row < 3; ++row) {
    EXPECT_LE(At(2, row)->directionHintStamp, 3);
    EXPECT_GT(At(0, row)->directionHintStamp, 5);
  }

  // A turn in progress skips the round.
  lm->findMatchesStarted = true;
  world.Step(4);
  EXPECT_EQ(Item::directionHints, 8);
}

}  // namespace
}  // namespace cascade
