// Falling: claims, lanes, look-ahead, teleports, side falls and the landing check.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "items/SwapFallTestBoard.h"
#include "matching/CombineManager.h"
#include "platform/Resources.h"

namespace cascade {
namespace {

using test::Cell;
using test::FourMakesStriped;
using test::Grid;
using test::SwapFallBoardTest;

// Builds small boards, paints pieces onto them and steps the world frame by frame to check how
// pieces fall, stop, wake and match on landing. Painted rows run from the top down: a digit is a
// colour, a dot an empty square, and rows left out stay empty. Row numbers grow downwards while y
// shrinks, so a falling piece has a decreasing y. A square's piece is its claim and the transform
// is where the piece is drawn, and the two differ during a fall. Tests that switch off the
// LevelManager object leave the pieces' own checks to act alone.
class FallTest : public SwapFallBoardTest {
 protected:
  /// Nearest vertical distance between any two of `pieces`.
  static float MinGap(const std::vector<Item*>& pieces) {
    // Starts far above any distance on these boards, so a list of fewer than two pieces gives 1e9
    // back.
    float gap = 1e9f;
    for (size_t i = 0; i < pieces.size(); ++i)
      for (size_t j = i + 1; j < pieces.size(); ++j)
        gap = std::min(gap, std::fabs(pieces[i]->transform().position().y -
                                      pieces[j]->transform().position().y));
    return gap;
  }
};

TEST_F(FallTest, TheShippedSceneSetsTheFallSpeedAndTheWaitAfterIt) {
  JsonResource res = Resources::LoadJson(LevelManager::kTemplate);
  ASSERT_TRUE(res.ok);
  const auto& lmJson = res.json["children"][0]["components"][4];
  // The component is picked by position, so this stops the test if another one has taken its
  // place.
  ASSERT_EQ(lmJson["type"], "LevelManager");
  EXPECT_EQ(lmJson["fallingCurve"], nlohmann::json::parse("[[0, 6], [0.3, 10]]"));
  EXPECT_EQ(lmJson["waitAfterFall"], 0.03);
}

// Three pieces in six rows move three rows each and keep their order: row 2 goes to 5, row 1 to 4,
// row 0 to 3.
TEST_F(FallTest, AColumnClaimsItsSquaresAtOnceAndFallsWithoutOverlapping) {
  Build(1, 6);
  Paint({"0", "1", "2"});
  std::vector<Item*> column{Piece(0, 0), Piece(0, 1), Piece(0, 2)};
  for (int f = 0; f < 3; ++f) world.Frame(kDt);  // one claim per piece, lowest first
  EXPECT_EQ(Piece(0, 5), column[2]) << "each piece claims its final square at once";
  EXPECT_EQ(Piece(0, 4), column[1]);
  EXPECT_EQ(Piece(0, 3), column[0]);
  EXPECT_TRUE(column[0]->falling);
  // The smallest gap is kept over 60 frames, because an overlap halfway down would no longer show
  // once the pieces rest.
  float gap = 1e9f;
  for (int f = 0; f < 60; ++f) {
    world.Frame(kDt);
    gap = std::min(gap, MinGap(column));
  }
  EXPECT_GT(gap, 0.9f * field->squareHeight) << "pieces in one lane never overlap";
  for (int row = 3; row < 6; ++row) {
    Item* p = Piece(0, row);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->falling);
    EXPECT_FLOAT_EQ(p->transform().position().y, At(0, row)->transform().position().y);
  }
  EXPECT_TRUE(Played(Audio::TakePlayed(), Item::kDropClip));
  EXPECT_TRUE(Settle());
}

TEST_F(FallTest, APieceClaimsTheSquareBelowThatEmptiesWhileItFalls) {
  Build(1, 3);
  Paint({"0", ".", "1"});
  Item* piece = Piece(0, 0);
  Item* below = Piece(0, 2);
  // Halfway between rows 0 and 1. Being below it means the piece is well on its way to row 1 but
  // has not landed there.
  const float mid = (At(0, 0)->transform().position().y + At(0, 1)->transform().position().y) / 2;
  ASSERT_TRUE(world.StepUntil([&] { return piece->transform().position().y < mid; }, 1, kDt));
  ASSERT_TRUE(piece->falling);
  At(0, 2)->item = nullptr;  // the piece below leaves the board
  below->gameObject()->SetActive(false);
  // Empties the list of played sounds, so the count at the end covers only what follows.
  Audio::TakePlayed();
  bool restedEarly = false;
  world.StepUntil(
      [&] {
        const bool there = piece->square.get() == At(0, 2);
        // Stays true once set: one frame at rest on a square other than (0, 2) is enough to fail.
        restedEarly = restedEarly || (!piece->falling && !there);
        return there && !piece->falling;
      },
      1, kDt);
  EXPECT_EQ(Piece(0, 2), piece);
  EXPECT_EQ(Piece(0, 1), nullptr);
  EXPECT_FALSE(restedEarly) << "it never rested on the square between";
  const auto sounds = Audio::TakePlayed();
  // A stop on row 1 followed by a second fall would play the clip twice.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), Item::kDropClip), 1) << "one landing";
}

TEST_F(FallTest, APieceThatClaimedACellAwayFromWhereItStandsIsSentThere) {
  Build(1, 3);
  Paint({"0", ".", "."});
  Item* piece = Piece(0, 0);
  ASSERT_NE(piece, nullptr);
  // Claimed the cell below but left standing where it was: nothing else would move it.
  At(0, 0)->item = nullptr;
  // Square and piece must name each other. Only the transform is left behind, still at row 0.
  At(0, 1)->SetItem(piece);
  piece->square = At(0, 1);
  piece->needFall = true;
  // Row 2 is empty too, so the piece must pass the claimed row 1 and end one row lower.
  ASSERT_TRUE(world.StepUntil([&] { return Piece(0, 2) == piece && !piece->falling; }, 3, kDt));
  EXPECT_FLOAT_EQ(piece->transform().position().y, At(0, 2)->transform().position().y);
}

TEST_F(FallTest, ATeleportMovesThePieceToItsExitWithoutCrossingTheBoard) {
  FieldData data = Grid(2, 3, false);
  // The route is (0, 1) down to (0, 2), out at (1, 0), then down the second column to (1, 2).
  Cell(data, 0, 2).teleportCoordinatesLinked = {1, 0};
  BuildFrom(std::move(data));
  Paint({".", "0"});
  Item* piece = Piece(0, 1);
  const float x0 = At(0, 0)->transform().position().x, x1 = At(1, 0)->transform().position().x;
  bool crossed = false;
  world.StepUntil(
      [&] {
        const float x = piece->transform().position().x;
        // A piece sliding from one column to the other would be seen between them in some frame.
        // The 0.1 margins ignore small offsets at either end.
        crossed = crossed || (x > x0 + 0.1f && x < x1 - 0.1f);
        return piece->square.get() == At(1, 2) && !piece->falling;
      },
      3, kDt);
  EXPECT_EQ(Piece(1, 2), piece);
  EXPECT_EQ(Piece(0, 2), nullptr);
  EXPECT_FALSE(crossed);
  EXPECT_FLOAT_EQ(piece->transform().position().x, x1);
}

TEST_F(FallTest, ASideFallFillsAHoleNothingCanRefillDownRightFirst) {
  Build(3, 2);
  // Solid blocks above both bottom corners keep those squares from being refilled from above,
  // which leaves them to side falls.
  At(0, 0)->SetType(SquareTypes::SolidBlock, 1, SquareTypes::NONE, 0);
  At(2, 0)->SetType(SquareTypes::SolidBlock, 1, SquareTypes::NONE, 0);
  // The piece at (1, 1) blocks the way straight down, and both bottom corners are open, so the
  // result shows which side is tried first.
  Paint({".0", ".1"});
  Item* piece = Piece(1, 0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Piece(2, 1), piece) << "down-right before down-left";
  EXPECT_EQ(Piece(0, 1), nullptr);
  EXPECT_EQ(Piece(1, 0), nullptr);
  EXPECT_FLOAT_EQ(piece->transform().position().x, At(2, 1)->transform().position().x);
}

TEST_F(FallTest, ALandingPieceDestroysTheLineItCompletesAndBecomesItsBonus) {
  // Swapped in before the board is built. Under this rule the four in the bottom row leave a
  // striped bonus.
  lm->combineManager = std::make_unique<CombineManager>(std::make_unique<FourMakesStriped>());
  Build(4, 2);
  // Without the turn (its object is off) only the landing piece's own check can act.
  lm->gameObject()->SetActive(false);
  Paint({"...0", "000."});
  Item* piece = Piece(3, 0);
  std::vector<Item*> line{Piece(0, 1), Piece(1, 1), Piece(2, 1)};
  ASSERT_TRUE(world.StepUntil([&] { return !piece->falling && Piece(3, 1) == piece; }, 1, kDt));
  // The two steps bracket the check: not yet at the wait plus 0.1 s, done by the wait plus 0.3 s.
  world.Step(lm->waitAfterFall + 0.1, kDt);
  EXPECT_FALSE(piece->destroying) << "the check waits a moment after landing";
  world.Step(0.2, kDt);
  EXPECT_TRUE(piece->destroying);
  world.Step(0.5, kDt);
  for (Item* i : line) EXPECT_TRUE(Pooled(i));
  Item* bonus = Piece(3, 1);
  ASSERT_NE(bonus, nullptr) << "the landing piece turned into the bonus";
  EXPECT_EQ(bonus->currentType, ItemsTypes::VERTICAL_STRIPED);
}

TEST_F(FallTest, ALandingNextToAFallingPieceOfItsColourLeavesTheMatchToTheTurn) {
  Build(3, 2);
  lm->gameObject()->SetActive(false);
  Paint({"..0", "00."});
  Item* piece = Piece(2, 0);
  // Only the flag is set, as the piece already sits on the bottom row. The landing check has to go
  // by the flag, not by the position.
  Piece(1, 1)->falling = true;  // still on its way
  ASSERT_TRUE(world.StepUntil([&] { return !piece->falling && Piece(2, 1) == piece; }, 1, kDt));
  world.Step(0.5, kDt);
  EXPECT_FALSE(piece->destroying);
  EXPECT_EQ(LevelManager::Score, 0) << "nothing was destroyed";
}

TEST_F(FallTest, FallBlockersFreezeAFallThatGoesOnFromTheSameSpot) {
  Build(1, 4);
  Paint({"0"});
  Item* piece = Piece(0, 0);
  world.Step(0.1, kDt);
  ASSERT_TRUE(piece->falling);
  SceneObject* blocker = world.CreateObject("explosion");
  // One entry in the list is enough to hold the falls.
  lm->_stopFall.emplace_back(blocker);
  world.Frame(kDt);
  const Vec3 frozen = piece->transform().position();
  world.Step(0.5, kDt);
  EXPECT_EQ(piece->transform().position(), frozen);
  lm->_stopFall.clear();
  world.Frame(kDt);
  world.Frame(kDt);
  EXPECT_LT(piece->transform().position().y, frozen.y);
  // The half second spent frozen must not count as falling time, or the piece would make up for it
  // in one leap.
  EXPECT_GT(piece->transform().position().y, frozen.y - 0.5f) << "no jump after the pause";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Piece(0, 3), piece);
}

// A resting piece sleeps; each change to a cell its checks read wakes it in time to move.
class SleepTest;
struct WakeCase {
  const char* name;
  bool blockBelow;  // the cell below is a solid block instead of a piece
  // A plain function pointer, so the cases can only be lambdas without captures. SleepTest is
  // declared beforehand because this type names it.
  void (*change)(SleepTest&);
  int col, row;  // where the piece ends up
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const WakeCase& c, std::ostream* os) {
  *os << c.name;
}

// The using lines make the helpers public, because the lambdas in the cases are not members of the
// fixture.
class SleepTest : public FallTest, public ::testing::WithParamInterface<WakeCase> {
 public:
  using FallTest::At;
  using FallTest::Piece;
  /// The piece on (col, row) leaves the board.
  void TakeOff(int col, int row) {
    // Read first: once the square is cleared, it no longer leads to the piece.
    Item* gone = Piece(col, row);
    At(col, row)->SetItem(nullptr);
    gone->gameObject()->SetActive(false);
  }
};

TEST_P(SleepTest, ASleepingPieceWakesForAChangeThatFreesItsWay) {
  const WakeCase& c = GetParam();
  Build(3, 2);
  lm->gameObject()->SetActive(false);  // no turn: only the pieces' own checks move them
  // The blocks over both side columns stop refills from above, so an emptied side square is free
  // for the middle piece.
  At(0, 0)->SetType(SquareTypes::SolidBlock, 1, SquareTypes::NONE, 0);
  At(2, 0)->SetType(SquareTypes::SolidBlock, 1, SquareTypes::NONE, 0);
  if (c.blockBelow) At(1, 1)->SetType(SquareTypes::SolidBlock, 1, SquareTypes::NONE, 0);
  Paint({".0.", c.blockBelow ? "1.1" : "121"});
  Item* piece = Piece(1, 0);
  world.Step(0.2, kDt);
  ASSERT_TRUE(piece->idle()) << "a resting piece sleeps";
  c.change(*this);
  // No frame runs between the change and this check, so the change itself must wake the piece.
  EXPECT_FALSE(piece->idle()) << "the change woke it";
  EXPECT_TRUE(
      world.StepUntil([&] { return Piece(c.col, c.row) == piece && !piece->falling; }, 2, kDt));
}

// The piece drops to (1, 1) when the square below frees up, and slides to (2, 1) when the right
// side does. The names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Changes, SleepTest,
    ::testing::Values(WakeCase{"ThePieceBelowLeaves", false, [](SleepTest& t) { t.TakeOff(1, 1); },
                               1, 1},
                      WakeCase{"ASideCellNothingRefillsEmpties", false,
                               [](SleepTest& t) { t.TakeOff(2, 1); }, 2, 1},
                      WakeCase{"TheBlockBelowBreaks", true,
                               [](SleepTest& t) { t.At(1, 1)->DestroyBlock(); }, 1, 1}),
    [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cascade
