// Striped and package pieces: what each clears, the combinations of a swapped pair, chains, and
// a bonus pair swap that must always bring the board back to rest.
#include <algorithm>
#include <set>
#include <string>

#include "core/GameBlocker.h"
#include "core/WaitWhileDestroying.h"
#include "items/ItemDestroyAnimation.h"
#include "items/ItemStriped.h"
#include "items/SwapFallTestBoard.h"

namespace cascade {
namespace {

using test::Cell;
using test::Grid;
using test::SwapFallBoardTest;

constexpr ItemsTypes kNone = ItemsTypes::NONE;
constexpr ItemsTypes kV = ItemsTypes::VERTICAL_STRIPED;
constexpr ItemsTypes kH = ItemsTypes::HORIZONTAL_STRIPED;
constexpr ItemsTypes kPack = ItemsTypes::PACKAGE;

/// No line of three in any row or column, and none after swapping (2, 2) with (3, 2).
const std::vector<std::string> kBoard = {"01234", "12340", "23401", "34012", "40123"};

class BonusPieceTest : public SwapFallBoardTest {
 protected:
  float CellSize() const { return field->squareWidth; }
  /// The board, with `a` at (2, 2) and `b` at (3, 2) in the colours the layout gives them.
  void PaintPair(ItemsTypes a, ItemsTypes b) {
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col) {
        const ItemsTypes t = row == 2 && col == 2 ? a : row == 2 && col == 3 ? b : kNone;
        Put(col, row, t, kBoard[static_cast<size_t>(row)][static_cast<size_t>(col)] - '0');
      }
  }
  /// The pieces on the board now.
  std::set<const Item*> OnBoard() const {
    std::set<const Item*> out;
    for (Item* i : field->GetItems()) out.insert(i);
    return out;
  }
  /// Steps one fixed step at a time.
  void FixedSteps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(Time::fixedDeltaTime);
  }
};

TEST_F(BonusPieceTest, EverySwappedPairOfSimpleStripedAndPackagePiecesComesToItsOutcome) {
  // The dragged piece starts at (2, 2) and lands on (3, 2); the partner goes to (2, 2).
  struct Case {
    ItemsTypes dragged, other;
    bool kept;
    std::vector<std::pair<int, int>> cleared;  // squares whose pieces are destroyed (col, row)
  };
  auto rowAndColumn = [](int row, int col) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < 5; ++i) out.push_back({i, row});
    for (int i = 0; i < 5; ++i)
      if (i != row) out.push_back({col, i});
    return out;
  };
  auto lines = [](int c0, int c1, int r0, int r1) {
    std::vector<std::pair<int, int>> out;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col)
        if ((row >= r0 && row <= r1) || (col >= c0 && col <= c1)) out.push_back({col, row});
    return out;
  };
  auto block = [](int c0, int c1, int r0, int r1) {
    std::vector<std::pair<int, int>> out;
    for (int row = r0; row <= r1; ++row)
      for (int col = c0; col <= c1; ++col) out.push_back({col, row});
    return out;
  };
  const std::vector<Case> cases = {
      // Without a match a simple piece and a bonus piece go back.
      {kNone, kV, false, {}},
      {kH, kNone, false, {}},
      {kNone, kPack, false, {}},
      {kPack, kNone, false, {}},
      // Two striped pieces: the row and the column through the landing square, any orientation.
      {kV, kH, true, rowAndColumn(2, 3)},
      {kH, kH, true, rowAndColumn(2, 3)},
      {kV, kV, true, rowAndColumn(2, 3)},
      // Striped and package: three rows and three columns through the package's square.
      {kV, kPack, true, lines(1, 3, 1, 3)},
      {kPack, kH, true, lines(2, 4, 1, 3)},
      // Two packages: a 3 x 3 block around each.
      {kPack, kPack, true, block(1, 4, 1, 3)},
  };
  Build(5, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.dragged)) + " dragged onto " + ToString(c.other));
    for (Item* i : field->GetItems()) i->SmoothDestroy();
    world.Step(1, kDt);
    LevelManager::Score = 0;
    level->limit = 10;
    PaintPair(c.dragged, c.other);
    std::set<const Item*> survivors = OnBoard();
    for (auto [col, row] : c.cleared) survivors.erase(Piece(col, row));
    const int simpleCleared = static_cast<int>(
        std::count_if(c.cleared.begin(), c.cleared.end(), [](std::pair<int, int> at) {
          return !(at.second == 2 && (at.first == 2 || at.first == 3));
        }));

    Drag(Piece(2, 2), {CellSize(), 0});
    Release();
    ASSERT_TRUE(Settle()) << "the board comes to rest";
    EXPECT_EQ(level->limit, c.kept ? 9 : 10);
    EXPECT_EQ(OnBoard(), survivors);
    EXPECT_EQ(LevelManager::Score, simpleCleared * 10) << "bonus pieces of a pair score nothing";
    EXPECT_FALSE(lm->StopFall()) << "no fall blocker outlives the combination";
    EXPECT_FALSE(lm->DragBlocked()) << "input is free again";
  }
}

TEST_F(BonusPieceTest, TheStripedPairOfTheIssueComesToRestAndTheNextMovePlays) {
  // G B Y / B R(vertical) G(horizontal) / Y G B on a 3 x 3 field.
  Build(3, 3);
  const int r = 0, b = 1, g = 2, y = 3;
  Put(0, 0, kNone, g), Put(1, 0, kNone, b), Put(2, 0, kNone, y);
  Put(0, 1, kNone, b), Put(1, 1, kV, r), Put(2, 1, kH, g);
  Put(0, 2, kNone, y), Put(1, 2, kNone, g), Put(2, 2, kNone, b);
  Drag(Piece(1, 1), {CellSize(), 0});
  Release();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(lm->moveID, 1);
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_FALSE(lm->StopFall());
  EXPECT_EQ(OnBoard().size(), 4u) << "row 1 and column 2 are gone";

  // Input answers: a drag starts a swap (it goes back, nothing matches).
  Item* left = Piece(0, 2);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(Piece(1, 2), nullptr);
  Drag(left, {CellSize(), 0});
  EXPECT_TRUE(lm->DragBlocked()) << "the drag was taken";
  Release();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(lm->DragBlocked());
}

TEST_F(BonusPieceTest, PairsWithColourBombsAndMarmaladeStillReleaseTheFallsAndTheInput) {
  // Whatever those kinds do with the pair, the swap must not leave the board waiting.
  Build(5, 5);
  const ItemsTypes multi = ItemsTypes::MULTICOLOR, marmalade = ItemsTypes::MARMALADE;
  const std::vector<std::pair<ItemsTypes, ItemsTypes>> pairs = {
      {kV, marmalade},        {kPack, marmalade}, {marmalade, kH},    {marmalade, kPack},
      {marmalade, marmalade}, {kH, multi},        {kPack, multi},     {multi, kV},
      {multi, kPack},         {multi, marmalade}, {marmalade, multi}, {multi, multi}};
  for (auto [dragged, other] : pairs) {
    SCOPED_TRACE(std::string(ToString(dragged)) + " dragged onto " + ToString(other));
    for (Item* i : field->GetItems()) i->SmoothDestroy();
    world.Step(1, kDt);
    level->limit = 10;
    PaintPair(dragged, other);
    const Item* first = Piece(2, 2);
    const Item* second = Piece(3, 2);
    Drag(Piece(2, 2), {CellSize(), 0});
    Release();
    ASSERT_TRUE(Settle(10));
    EXPECT_TRUE(Pooled(first) && Pooled(second)) << "both pieces of the pair are spent";
    EXPECT_EQ(lm->moveID, 1);
    EXPECT_FALSE(lm->StopFall());
    EXPECT_FALSE(lm->DragBlocked());
    lm->moveID = 0;
  }
}

TEST_F(BonusPieceTest, ABonusSwapWaitsForOtherFallBlockersButNotForItsOwn) {
  Build(5, 5);
  PaintPair(kV, kH);
  SceneObject* elsewhere = world.CreateObject("blast");
  elsewhere->AddComponent<GameBlocker>();
  world.Frame(kDt);
  ASSERT_TRUE(lm->StopFall());
  Drag(Piece(2, 2), {CellSize(), 0});
  Release();
  world.Step(0.5, kDt);
  EXPECT_EQ(OnBoard().size(), 25u) << "the combination waits while another blocker holds";
  cascade::Destroy(elsewhere);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(OnBoard().size(), 25u - 9u) << "then the cross goes off";
  EXPECT_FALSE(lm->StopFall());
  EXPECT_FALSE(lm->DragBlocked());
}

TEST_F(BonusPieceTest, AStripedLineStopsAtAnUndestroyableSquareOnlyWhenSwitchedOn) {
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stops" : "goes through");
    FieldData data = Grid(5, 1, false);
    Cell(data, 2, 0).block = SquareTypes::UndestrBlock;
    BuildFrom(data);
    lm->AdditionalSettings.StripedStopByUndestroyable = stop;
    Item* striped = Put(0, 0, kH, 0);
    Item* near = Put(1, 0, kNone, 1);
    Item* beyond = Put(3, 0, kNone, 2);
    Item* last = Put(4, 0, kNone, 3);
    striped->DestroyItem(true, true, nullptr, false);
    world.Step(1, kDt);
    EXPECT_TRUE(Pooled(striped));
    EXPECT_TRUE(Pooled(near));
    EXPECT_EQ(Pooled(beyond), !stop);
    EXPECT_EQ(Pooled(last), !stop);
  }
}

TEST_F(BonusPieceTest, ABonusPieceHitByAnExplosionGoesOffOneFixedStepLater) {
  Build(5, 5);
  Paint({".12.4", "12340", "23401", "34012", "40123"});
  Item* row = Put(0, 0, kH, 0);
  Item* column = Put(3, 0, kV, 0);
  Item* below = Piece(3, 4);
  row->DestroyItem(true, true, nullptr, false);
  int steps = 0;
  while (!column->destroying && steps < 10) FixedSteps(1), ++steps;
  ASSERT_TRUE(column->destroying) << "the row's line reaches the column piece";
  EXPECT_FALSE(below->destroying) << "the column has not gone off in the same step";
  FixedSteps(1);
  EXPECT_TRUE(below->destroying) << "one fixed step later the column is cleared";
}

TEST_F(BonusPieceTest, APackageBlastsItsBlockThenHoldsTheFallsUntilItLeaves) {
  Build(5, 5);
  Paint({"01234", "1.340", "23.01", "34012", "40123"});
  Item* package = Put(1, 1, kPack, 1);
  Item* second = Put(2, 2, kPack, 4);  // inside the first block
  Item* outside = Piece(4, 4);
  Item* farInSecond = Piece(3, 3);  // only in the second package's block
  package->DestroyItem(false, true, nullptr, false);
  world.Step(0.3, kDt);
  EXPECT_TRUE(lm->StopFall()) << "nothing falls while the package explodes";
  EXPECT_FALSE(Piece(0, 0)->destroying) << "the blast comes 0.35 s after the request";
  world.Step(0.1, kDt);
  EXPECT_TRUE(second->destroying) << "the neighbouring package is hit";
  EXPECT_FALSE(farInSecond->destroying) << "and goes off later on its own block";
  world.Step(0.4, kDt);
  EXPECT_TRUE(farInSecond->destroying || Pooled(farInSecond));
  world.Step(0.3, kDt);
  EXPECT_TRUE(lm->StopFall()) << "the second package still holds the falls";
  world.Step(2, kDt);
  EXPECT_FALSE(lm->StopFall());
  EXPECT_TRUE(Pooled(package));
  EXPECT_FALSE(Pooled(outside));
}

TEST_F(BonusPieceTest, APackagePutBackInTheMiddleOfItsExplosionExplodesAgainOnItsNextUse) {
  Build(5, 5);
  Item* package = Put(2, 2, kPack, 1);
  package->DestroyItem(false, true, nullptr, false);
  world.Step(0.1, kDt);
  auto* sequence = package->gameObject()->GetComponent<ItemDestroyAnimation>();
  ASSERT_TRUE(sequence->started);
  ObjectPooler::Instance->PutBack(package->gameObject());  // the board is cleared meanwhile
  world.Step(0.1, kDt);
  Item* again = Put(2, 2, kPack, 1);
  ASSERT_EQ(again, package) << "the same copy comes back";
  Item* beside = Put(2, 3, kNone, 0);
  again->DestroyItem(false, true, nullptr, false);
  world.Step(0.5, kDt);
  EXPECT_TRUE(beside->destroying || Pooled(beside)) << "its second use explodes";
}

TEST_F(BonusPieceTest, TheRescueOfStuckDestructionsLeavesRunningOnesAlone) {
  Build(5, 5);
  Paint({"01234", "12340", "23.01", "34012", "40123"});
  Item* lost = Piece(0, 4);
  lost->destroying = true;  // a destruction that never got its routine
  Item* wiping = Piece(4, 0);
  wiping->destroying = true;
  wiping->longDestroying = true;  // a long effect of its kind still at work
  Item* striped = Put(2, 2, kH, 4);
  LevelManager::Score = 0;
  WaitWhileDestroying wait;
  world.Step(0.95, kDt);
  EXPECT_TRUE(wait.keepWaiting());
  striped->DestroyItem(false, true, nullptr, false);
  const Item* inLine = Piece(0, 2);
  world.Step(0.1, kDt);  // past the rescue while the striped piece still stands on its line
  EXPECT_TRUE(wait.keepWaiting());
  world.Step(0.5, kDt);
  EXPECT_TRUE(Pooled(lost)) << "the lost destruction was run again";
  EXPECT_FALSE(Pooled(wiping)) << "the long one was not";
  EXPECT_TRUE(Pooled(inLine));
  EXPECT_EQ(LevelManager::Score, 6 * 10) << "the striped line and the rescued piece, once each";
  wiping->longDestroying = false;
}

}  // namespace
}  // namespace cascade
