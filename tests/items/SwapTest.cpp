// Swapping through the pointer: the acceptance rule, what a kept swap costs, the bonus hand-over
// and the exact restore of a rejected swap.
#include "boosts/BoostIcon.h"
#include "items/SwapFallTestBoard.h"
#include "matching/CombineManager.h"

namespace cascade {
namespace {

using test::FourMakesStriped;
using test::Grid;
using test::SwapFallBoardTest;

// Every test gets a 4 x 4 field and starts with the 10 moves set by the base fixture. Nothing
// refills it, so the pieces a test paints are the only ones that can fall or match.
class SwapTest : public SwapFallBoardTest {
 protected:
  void SetUp() override {
    SwapFallBoardTest::SetUp();
    Build(4, 4);
  }
  // The cell's height also serves as the sideways step, so one value measures drags along both
  // axes.
  float Cell() const { return field->squareHeight; }
};

TEST_F(SwapTest, AMatchingDragIsKeptSpendsOneMoveAndTheGapsFillFromAbove) {
  // Swapping the 0 at (2, 2) with the 1 at (2, 3) turns the bottom row from 0012 into 0002, a line
  // of three. Once it is gone, columns 0 to 2 each drop by one row, and the new rows 4344 and 3412
  // hold no further line, so exactly one move is spent and no cascade follows.
  Paint({"3434", "4343", "3404", "0012"});
  Item* dragged = Piece(2, 2);
  Item* other = Piece(2, 3);
  Item* above = Piece(0, 2);
  // Rows count downwards while world y grows upwards, so a drag to a higher row needs a negative
  // y.
  Drag(dragged, {0, -Cell()});  // downwards onto (2, 3)
  EXPECT_EQ(Piece(2, 3), dragged) << "the swap is logical at once";
  EXPECT_EQ(Piece(2, 2), other);
  // The board refuses further drags from the moment the swap starts until the turn has settled.
  EXPECT_TRUE(lm->DragBlocked());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(level->limit, 9);
  EXPECT_EQ(lm->moveID, 1);
  EXPECT_EQ(lm->lastDraggedItem.get(), dragged);
  EXPECT_EQ(lm->lastSwitchedItem.get(), other);
  EXPECT_GE(LevelManager::Score, 30) << "the line of three was destroyed";
  EXPECT_EQ(Piece(0, 3), above) << "the piece above fell into the gap";
  EXPECT_EQ(Piece(2, 3), other) << "the partner fell back down";
  EXPECT_EQ(Piece(0, 0), nullptr) << "nothing refills this board";
  EXPECT_FALSE(lm->DragBlocked());
}

TEST_F(SwapTest, ANonMatchingSwapGoesBackExactlyAndSpendsNothing) {
  // Exchanging the first two pieces makes the top row 4334 and starts columns 0 and 1 with 4, 4, 3
  // and 3, 3, 4, so no line of three appears and the swap has to turn back.
  Paint({"3434", "4343", "3414", "0012"});
  Item* dragged = Piece(0, 0);
  Item* other = Piece(1, 0);
  // Taken before the drag, because the restore is compared with exact equality: a piece left
  // slightly off its square would fail.
  const Vec3 a = dragged->transform().position(), b = other->transform().position();
  Drag(dragged, {Cell(), 0});  // to the right
  world.Step(0.1, kDt);
  EXPECT_NE(dragged->transform().position(), a) << "it moves first";
  // A quarter of a second after the drag the pieces are already turning back: the squares hold
  // their old pieces again, while the positions are checked only after a further 0.3 seconds.
  world.Step(0.15, kDt);
  EXPECT_TRUE(Played(Audio::TakePlayed(), Item::kWrongMatchClip));
  EXPECT_EQ(Piece(0, 0), dragged) << "squares are restored when the swap turns back";
  EXPECT_EQ(Piece(1, 0), other);
  world.Step(0.3, kDt);
  EXPECT_EQ(dragged->transform().position(), a);
  EXPECT_EQ(other->transform().position(), b);
  EXPECT_EQ(dragged->square.get(), At(0, 0));
  EXPECT_EQ(other->square.get(), At(1, 0));
  EXPECT_EQ(level->limit, 10);
  EXPECT_EQ(lm->moveID, 0);
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_FALSE(Item::usedItem);
}

// A late cascade empties the square below the swap while the pieces move: near its new square
// a piece falls on, and the swap must not write it back where it no longer stands.
class SwapUnderACascadeTest : public SwapTest {
 protected:
  void SetUp() override {
    SwapTest::SetUp();
    // Each row is the one above shifted by one colour, so neighbours always differ along rows and
    // columns.
    Paint({"0123", "1230", "2301", "3012"});  // no line, and the swaps below make none
  }
  /// Drags the piece at `from` by `delta` cells, empties `below` while the swap runs and
  /// settles. Every square then names a piece that names it back and rests on it, and nothing
  /// was spent.
  void RejectWhileFalling(Vec2Int from, Vec2Int delta, Vec2Int below) {
    Item* dragged = Piece(from.x, from.y);
    Drag(dragged, {static_cast<float>(delta.x) * Cell(), -static_cast<float>(delta.y) * Cell()});
    ASSERT_EQ(Piece(from.x + delta.x, from.y + delta.y), dragged) << "the swap started";
    // The piece is removed by hand, without a match or the destroying pipeline, so the gap opens
    // mid-swap and neither the score nor the move count is involved.
    Piece(below.x, below.y)->gameObject()->SetActive(false);
    At(below.x, below.y)->SetItem(nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(lm->moveID, 0);
    EXPECT_EQ(level->limit, 10);
    // Counting the pieces as well as checking the links catches one that was lost; the back link
    // catches one that two squares both claim.
    int pieces = 0;
    for (Square* sq : field->GetSquares()) {
      Item* i = sq->GetItem();
      if (!i) continue;
      ++pieces;
      EXPECT_EQ(i->square.get(), sq) << sq->col << "," << sq->row;
      // Compared as Vec2, so a difference in depth between piece and square does not matter.
      EXPECT_EQ(Vec2(i->transform().position()), Vec2(sq->transform().position()))
          << sq->col << "," << sq->row;
    }
    // The 4 x 4 field began with 16 pieces and one was removed above.
    EXPECT_EQ(pieces, 15) << "each piece stands on one square";
  }
};

TEST_F(SwapUnderACascadeTest, BothPiecesFellOnAndStayWithTheirFall) {
  // (1, 0) down onto (1, 1) makes no line; then (1, 2) empties.
  Item* dragged = Piece(1, 0);
  Item* other = Piece(1, 1);
  // After the swap column 1 reads other, dragged, then the gap. Both drop one row, so dragged ends
  // on (1, 2) and other on (1, 1), and neither returns to its starting square.
  RejectWhileFalling({1, 0}, {0, 1}, {1, 2});
  EXPECT_EQ(Piece(1, 2), dragged);
  EXPECT_EQ(Piece(1, 1), other);
  EXPECT_EQ(Piece(1, 0), nullptr) << "nothing refills this board";
}

TEST_F(SwapUnderACascadeTest, ThePieceThatStayedGoesBackAlone) {
  // (0, 0) right onto (1, 0) makes no line; then (1, 1) empties under the dragged piece.
  Item* dragged = Piece(0, 0);
  Item* other = Piece(1, 0);
  // Only dragged stands above the gap, so it falls from (1, 0) to (1, 1). That leaves (1, 0) free
  // for other to return to, and (0, 0) stays empty since dragged never comes back.
  RejectWhileFalling({0, 0}, {1, 0}, {1, 1});
  EXPECT_EQ(Piece(1, 1), dragged);
  EXPECT_EQ(Piece(1, 0), other) << "back on its own square";
  EXPECT_EQ(Piece(0, 0), nullptr);
}

TEST_F(SwapTest, ShortAndTiedDragsMoveNothing) {
  Paint({"3434", "4343", "3414", "0012"});
  Item* piece = Piece(1, 1);
  const Vec3 at = piece->transform().position();
  auto expectUntouched = [&] {
    world.Step(0.5, kDt);
    EXPECT_EQ(Piece(1, 1), piece);
    EXPECT_EQ(piece->transform().position(), at);
    EXPECT_FALSE(lm->DragBlocked());
    EXPECT_FALSE(Item::usedItem);
    EXPECT_EQ(lm->moveID, 0);
  };
  // This drag is tied as well as short, yet it stays alive: the length is tested before the
  // direction, so a tie ends the drag only once it is long enough.
  Drag(piece, {0.05f, 0.05f});
  EXPECT_TRUE(piece->dragThis) << "a short drag waits for more";
  Release();
  expectUntouched();
  // Equal |x| and |y| pick no direction, which ends the drag.
  for (Vec3 delta : {Vec3{Cell(), Cell(), 0}, Vec3{-Cell(), Cell(), 0}}) {
    // SwitchDirection is called directly, without a pointer press, so the drag flag has to be
    // raised by hand; each pass also clears it.
    piece->dragThis = true;
    piece->SwitchDirection(delta);
    EXPECT_FALSE(piece->dragThis);
    expectUntouched();
  }
}

TEST_F(SwapTest, AFreeMoveKeepsANonMatchingSwapAndIsUsedUp) {
  // The same board and swap as in the rejected case, so the active boost is the only reason the
  // pieces stay exchanged.
  Paint({"3434", "4343", "3414", "0012"});
  auto* boost = world.CreateObject("boost")->AddComponent<BoostIcon>();
  boost->type = BoostType::FreeMove;
  lm->SetActivatedBoost(boost);
  Item* dragged = Piece(0, 0);
  Item* other = Piece(1, 0);
  Drag(dragged, {Cell(), 0});
  world.Step(0.5, kDt);
  EXPECT_EQ(Piece(1, 0), dragged);
  EXPECT_EQ(Piece(0, 0), other);
  // The boost pays for the swap: neither the move limit nor the move counter changes.
  EXPECT_EQ(level->limit, 10);
  EXPECT_EQ(lm->moveID, 0);
  EXPECT_NE(lm->ActivatedBoost(), boost);
}

TEST_F(SwapTest, AMatchOfFourTurnsTheSwappedPieceOfItsColourIntoTheBonus) {
  lm->combineManager = std::make_unique<CombineManager>(std::make_unique<FourMakesStriped>());
  // Moving the 0 from (2, 2) down turns the bottom row 0010 into 0000. The bonus is expected at
  // (2, 3), where the dragged piece landed, and in its colour.
  Paint({"3434", "4343", "3404", "0010"});
  Item* dragged = Piece(2, 2);
  Drag(dragged, {0, -Cell()});
  ASSERT_TRUE(Settle());
  Item* bonus = Piece(2, 3);
  ASSERT_NE(bonus, nullptr);
  // Either stripe direction passes, since the test is about where the bonus appears and its
  // colour.
  EXPECT_TRUE(IsStriped(bonus->currentType)) << ToString(bonus->currentType);
  EXPECT_EQ(bonus->color(), 0);
}

TEST_F(SwapTest, AMulticolourMovesAloneAndIsKeptWithoutAMatch) {
  Paint({"3434", "4343", "3.14", "0012"});
  // Put fills the square left open by the dot, because Paint can only make simple pieces.
  Item* multi = Put(1, 2, ItemsTypes::MULTICOLOR, 0);
  Item* other = Piece(2, 2);
  const Vec3 otherAt = other->transform().position();
  Drag(multi, {Cell(), 0});
  world.Step(0.1, kDt);
  EXPECT_EQ(other->transform().position(), otherAt) << "only the dragged piece moves";
  world.Step(0.2, kDt);
  EXPECT_EQ(lm->moveID, 1) << "kept: a multicolour pairs with anything combinable";
  EXPECT_EQ(level->limit, 9);
}

TEST_F(SwapTest, TheAcceptanceRuleInItsOrder) {
  using T = ItemsTypes;
  struct Case {
    const char* what;
    T dragged, other;
    bool matched, freeMove, kept;
  };
  // The flags isolate each rule. A multicolour with an ingredient or a spiral is refused even when
  // matched is true, and an ingredient with a multicolour even on a free move, so that refusal
  // comes before both. Striped with package is kept with both flags false, while two time bombs
  // need a match, like two simple pieces.
  const Case cases[] = {
      {"two simple, no match", T::NONE, T::NONE, false, false, false},
      {"two simple, a match", T::NONE, T::NONE, true, false, true},
      {"two simple, free move", T::NONE, T::NONE, false, true, true},
      {"simple and striped, no match", T::NONE, T::VERTICAL_STRIPED, false, false, false},
      {"striped and package", T::HORIZONTAL_STRIPED, T::PACKAGE, false, false, true},
      {"multicolour and simple", T::MULTICOLOR, T::NONE, false, false, true},
      {"two multicolours", T::MULTICOLOR, T::MULTICOLOR, false, false, true},
      {"multicolour and ingredient with a match", T::MULTICOLOR, T::INGREDIENT, true, false, false},
      {"ingredient and multicolour", T::INGREDIENT, T::MULTICOLOR, false, true, false},
      {"multicolour and spiral with a match", T::MULTICOLOR, T::SPIRAL, true, false, false},
      {"two time bombs, no match", T::TimeBomb, T::TimeBomb, false, false, false},
      {"two time bombs, a match", T::TimeBomb, T::TimeBomb, true, false, true},
      {"package and time bomb", T::PACKAGE, T::TimeBomb, false, false, false},
      {"ingredient and striped", T::INGREDIENT, T::VERTICAL_STRIPED, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Item* a = Put(0, 0, c.dragged, 0);
    Item* b = Put(1, 0, c.other, 1);
    // The pair is linked as in a real swap, then unlinked before both pieces are switched off, so
    // no partner carries over when the pool hands a piece out again for a later case.
    a->switchItem = b;
    EXPECT_EQ(Item::IsSwapKept(*a, *b, c.matched, c.freeMove), c.kept);
    a->switchItem.reset();
    a->gameObject()->SetActive(false);
    b->gameObject()->SetActive(false);
  }
}

}  // namespace
}  // namespace cascade
