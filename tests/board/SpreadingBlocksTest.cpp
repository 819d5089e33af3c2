// Thriving blocks spreading by themselves, and chocolate spawners growing their chains.
#include <functional>
#include <utility>
#include <vector>

#include "board/ChocoSpawner.h"
#include "board/ThrivingBlock.h"
#include "items/ItemTestBoard.h"

namespace cascade {
namespace {

using Cells = std::vector<std::pair<int, int>>;

class SpreadingBlocksTest : public test::ItemBoardTest {
 protected:
  /// A `cols` x `rows` field with a layer of `type` on each of `cells` and simple pieces, in
  /// no line, on every other cell.
  void BuildWith(int cols, int rows, SquareTypes type, const Cells& cells) {
    field = world.CreateObject("field")->AddComponent<FieldBoard>();
    field->fieldData = test::Grid(cols, rows, false);
    for (const auto& [col, row] : cells) {
      SquareTypeLayer floor, block;
      floor.squareType = SquareTypes::EmptySquare;
      block.squareType = type;
      test::Cell(field->fieldData, col, row).blocks = {floor, block};
    }
    ASSERT_EQ(field->CreateField(), "");
    lm->fieldBoards = {field};
    lm->currentSubLevel = 1;
    Frames(1);
    lm->StopAllCoroutines();
    lm->GameStatus = GameState::Playing;
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col < cols; ++col)
        if (At(col, row)->type == SquareTypes::EmptySquare)
          Put(col, row, ItemsTypes::NONE, (col + 2 * row) % 5);
    Frames(2);
  }
  void EndMove() {
    ++lm->moveID;
    LevelManager::OnTurnEnd();
  }
  Cells Thriving() const {
    Cells out;
    for (int row = 0; row < field->maxRows(); ++row)
      for (int col = 0; col < field->maxCols(); ++col)
        if (At(col, row)->type == SquareTypes::ThrivingBlock) out.emplace_back(col, row);
    return out;
  }
};

TEST_F(SpreadingBlocksTest, OneGrowthPerMoveNextToTheBlockThatCameFirst) {
  BuildWith(4, 4, SquareTypes::ThrivingBlock, {{1, 0}, {3, 3}});
  Item* taken = At(1, 1)->GetItem();
  ASSERT_NE(taken, nullptr);
  const int32_t score = LevelManager::Score;

  EndMove();
  EXPECT_EQ(Thriving(), (Cells{{1, 0}, {1, 1}, {3, 3}})) << "the first block grows downwards";
  EXPECT_EQ(At(1, 1)->GetItem(), nullptr);
  Frames(2);
  EXPECT_TRUE(Pooled(taken));
  EXPECT_EQ(LevelManager::Score, score) << "a piece taken by growth scores nothing";

  LevelManager::OnTurnEnd();  // the same move again
  EXPECT_EQ(Thriving().size(), 3u);

  // Moves that end quickly one after another each grow once.
  EndMove();
  EndMove();
  EXPECT_EQ(Thriving().size(), 5u);
  Frames(2);
  EXPECT_TRUE(field->GetEmptySquares().empty()) << "no refill is started for a grown square";
}

TEST_F(SpreadingBlocksTest, NoGrowthInAMoveThatDestroyedAThrivingBlock) {
  BuildWith(4, 4, SquareTypes::ThrivingBlock, {{0, 0}, {3, 3}});
  lm->thrivingBlockDestroyed = false;  // as the turn starts
  At(3, 3)->DestroyBlock(false);
  Frames(2);
  ASSERT_EQ(Thriving(), (Cells{{0, 0}}));
  EndMove();
  EXPECT_EQ(Thriving(), (Cells{{0, 0}}));

  lm->thrivingBlockDestroyed = false;  // the next move's turn
  EndMove();
  EXPECT_EQ(Thriving(), (Cells{{0, 0}, {0, 1}}));
}

TEST_F(SpreadingBlocksTest, ABlockWithNoOpenNeighbourLeavesTheGrowthToTheNext) {
  BuildWith(4, 4, SquareTypes::ThrivingBlock, {{0, 0}, {3, 3}});
  // Special pieces and a jelly cover do not let a block in.
  At(0, 1)->GetItem()->SmoothDestroy();
  Frames(40);
  Put(0, 1, ItemsTypes::VERTICAL_STRIPED, 1);
  At(1, 0)->CreateObstacle(SquareTypes::JellyBlock, 1);
  Frames(2);
  EndMove();
  EXPECT_EQ(Thriving(), (Cells{{0, 0}, {3, 2}, {3, 3}}));
}

TEST_F(SpreadingBlocksTest, ASpawnerGrowsItsChainFromItsLastBlockAndStopsFreeSpreading) {
  BuildWith(4, 4, SquareTypes::ChocoSpread, {{0, 0}});
  ASSERT_TRUE(lm->thrivingBlockMachine);
  // A free block beside the machine: it must not spread by itself now.
  At(3, 0)->GetItem()->SmoothDestroy();
  Frames(40);
  At(3, 0)->CreateObstacle(SquareTypes::ThrivingBlock, 1);
  Frames(1);

  Cells grown;
  for (int move = 0; move < 4; ++move) {
    const Cells before = Thriving();
    EndMove();
    const Cells after = Thriving();
    ASSERT_EQ(after.size(), before.size() + 1) << "move " << move;
    for (const auto& c : after)
      if (std::find(before.begin(), before.end(), c) == before.end()) grown.push_back(c);
  }
  EXPECT_EQ(grown, (Cells{{0, 1}, {0, 2}, {0, 3}, {1, 3}}))
      << "first next to the spawner, then on from the last block beside a simple piece";
  const auto& chain = lm->IfanythrivingBlock.at("1");
  EXPECT_EQ(chain.size(), 4u);
}

TEST_F(SpreadingBlocksTest, WithOneOfTwoSpawnersGoneTheOtherStillGrowsOncePerMove) {
  BuildWith(5, 4, SquareTypes::ChocoSpread, {{0, 0}, {4, 0}});
  lm->moveID = 1;
  LevelManager::OnTurnEnd();
  ASSERT_EQ(Thriving().size(), 1u);
  At(4, 0)->DestroyBlock(false);
  Frames(2);
  ASSERT_EQ(lm->IfanythrivingBlock.size(), 1u);
  EXPECT_TRUE(lm->thrivingBlockMachine) << "a spawner is left";

  // Each move the one left is drawn, and the grown blocks do not spread on their own as well.
  for (int move = 2; move <= 4; ++move) {
    lm->thrivingBlockDestroyed = false;
    const size_t before = Thriving().size();
    lm->moveID = move;
    LevelManager::OnTurnEnd();
    EXPECT_EQ(Thriving().size(), before + 1) << "move " << move;
  }
}

}  // namespace
}  // namespace cascade
