// The tutorial's prediction of a swap that makes a given bonus piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "items/ItemTestBoard.h"
#include "matching/AI.h"
#include "matching/BonusItemPrediction.h"

namespace cascade {
namespace {

class BonusItemPredictionTest : public test::ItemBoardTest {
 protected:
  void Paint(const std::vector<std::string>& rows) {
    Build(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
      for (int col = 0; col < static_cast<int>(rows[row].size()); ++col)
        Put(col, row, ItemsTypes::NONE, rows[row][col] - 'a');
  }
  void SetUp() override {
    test::ItemBoardTest::SetUp();
    ai = world.CreateObject("ai")->AddComponent<AI>();
  }
  AI* ai = nullptr;
};

TEST_F(BonusItemPredictionTest, FindsTheSwapAndPointsTheHintAtIt) {
  Paint({"aaaba", "cdcdc"});
  Item* mover = At(4, 0)->GetItem();
  Item* other = At(3, 0)->GetItem();
  // A line of three on the board makes no bonus; swapping the last two pieces makes four.
  std::vector<Item*> found = BonusItemPrediction::IsItemPredicted(ItemsTypes::HORIZONTAL_STRIPED);
  ASSERT_EQ(found.size(), 6u) << "the group of four and the two swapped pieces";
  EXPECT_EQ(found[4], other);
  EXPECT_EQ(found[5], mover);
  EXPECT_EQ(ai->TipItem(), mover) << "the piece of the group's colour moves";
  EXPECT_LT(ai->vDirection.x, -0.99f) << "towards the piece it swaps with";
  EXPECT_EQ(mover->color(), 0) << "colours are put back";
  EXPECT_EQ(other->color(), 1);

  // Nothing makes a multicolour piece here: the hint stays as it was.
  EXPECT_TRUE(BonusItemPrediction::IsItemPredicted(ItemsTypes::MULTICOLOR).empty());
  EXPECT_EQ(ai->TipItem(), mover);
}

}  // namespace
}  // namespace cascade
