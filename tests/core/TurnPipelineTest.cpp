// The turn pipeline: passes, its waits (destruction with the rescue, fall blockers, falls,
// collect flights), the marking of matches from the second pass on, praise and the turn's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/GameBlocker.h"
#include "core/LevelManager.h"
#include "core/WaitForEvent.h"
#include "core/WaitWhileCollect.h"
#include "items/DestroyingPipeline.h"
#include "items/ItemTestBoard.h"
#include "matching/AI.h"
#include "matching/BonusItemCombiner.h"
#include "matching/CombineManager.h"
#include "targets/AnimateItems.h"

namespace cascade {
namespace {

/// Lines of four and more make a striped piece (the shipped patterns are not needed here).
class LinesOfFour : public BonusItemCombiner {
 public:
  ItemsTypes GetBonusCombine(const Combine& c, std::vector<ItemTemplate>& found,
                             ItemsTypes) override {
    found.clear();
    if (std::max(c.hCount, c.vCount) < 4) return ItemsTypes::NONE;
    for (Item* p : c.items) {
      const Vec2Int at = Combine::PositionOf(p);
      found.emplace_back(Vec2(static_cast<float>(at.x), static_cast<float>(at.y)), true);
      found.back().itemRef = p;
    }
    return ItemsTypes::HORIZONTAL_STRIPED;
  }
};

class TurnPipelineTest : public test::ItemBoardTest {
 protected:
  void SetUp() override {
    test::ItemBoardTest::SetUp();
    world.CreateObject("pipeline")->AddComponent<DestroyingPipeline>();
    LevelManager::OnTurnEnd.Subscribe([this] { ++turnEnds; }, this);
    LevelManager::OnCombo.Subscribe([this] { ++combos; }, this);
    ai = world.CreateObject("ai")->AddComponent<AI>();
    searchesBefore = AI::searchesStarted;
  }
  void TearDown() override {
    LevelManager::OnTurnEnd.UnsubscribeOwner(this);
    LevelManager::OnCombo.UnsubscribeOwner(this);
    test::ItemBoardTest::TearDown();
  }

  /// One piece per character, 'a' = colour 0; '.' leaves the square empty.
  void Paint(const std::vector<std::string>& rows) {
    Build(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
      for (int col = 0; col < static_cast<int>(rows[row].size()); ++col)
        if (rows[row][col] != '.') Put(col, row, ItemsTypes::NONE, rows[row][col] - 'a');
  }
  Item* Piece(int col, int row) const { return At(col, row)->GetItem(); }
  /// Starts a turn the way a kept swap does.
  void StartTurn() {
    lm->dragBlocked = true;
    lm->FindMatches();
    ASSERT_TRUE(lm->findMatchesStarted);
  }
  /// Steps until the turn has settled, at most `seconds`.
  bool Settle(double seconds = 5) {
    return world.StepUntil([this] { return !lm->findMatchesStarted; }, seconds, kDt);
  }

  int turnEnds = 0;
  int combos = 0;
  int searchesBefore = 0;
  AI* ai = nullptr;
};

// A still board settles in one pass; the end unblocks input, restarts the move finder, fires the
// turn's end once. Outside play the end unblocks input and clears the flags, and nothing more.
TEST_F(TurnPipelineTest, AStillBoardEndsTheTurnInOnePass) {
  Paint({"abc", "bca", "cab"});
  StartTurn();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(lm->destLoopIterations, 1);
  EXPECT_EQ(turnEnds, 1);
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_FALSE(lm->checkMatchesAgain);
  EXPECT_EQ(AI::searchesStarted, searchesBefore + 1);
  EXPECT_FALSE(ai->allowShowTip);

  for (GameState state : {GameState::PreWinAnimations, GameState::Map}) {
    lm->GameStatus = state;
    StartTurn();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(lm->DragBlocked()) << static_cast<int>(state);
    EXPECT_FALSE(lm->checkMatchesAgain);
    EXPECT_EQ(turnEnds, 1) << "no turn end outside play";
    EXPECT_EQ(AI::searchesStarted, searchesBefore + 1);
  }
}

// A request while the routine runs starts no second routine: it costs exactly one more pass, as a
// piece that starts to fall does, and the fall itself holds the turn until it ends.
TEST_F(TurnPipelineTest, RequestsDuringTheTurnAndFallsCostPasses) {
  Paint({"abc", "bca", "cab"});
  StartTurn();
  lm->FindMatches();
  lm->FindMatches();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(lm->destLoopIterations, 2);
  EXPECT_EQ(turnEnds, 1);

  StartTurn();
  Item* faller = Piece(1, 1);
  faller->falling = true;
  lm->FindMatches();  // what a piece does when it starts to fall
  world.Step(2, kDt);
  EXPECT_TRUE(lm->findMatchesStarted) << "the turn waits for the fall";
  EXPECT_EQ(lm->destLoopIterations, 1);
  faller->falling = false;
  ASSERT_TRUE(Settle());
  EXPECT_EQ(lm->destLoopIterations, 2);
  EXPECT_EQ(turnEnds, 2);
}

// The first pass leaves matches to the pieces that moved; the second marks every match whose
// pieces are all free to go, giving its bonus kind to one of its first two pieces.
TEST_F(TurnPipelineTest, FromTheSecondPassMatchesAreMarkedWithTheirBonusKind) {
  Paint({"aaaa", "bcbc", "dddd", "cbcb", "eeee", "bcbc", "aaaa"});
  lm->combineManager = std::make_unique<CombineManager>(std::make_unique<LinesOfFour>());
  const int kinds = [&] {
    int n = 0;
    for (const Combine& c : lm->CombineManager().GetCombines(*field, ItemsTypes::NONE))
      n += c.items.size() == 4 && c.nextType != ItemsTypes::NONE;
    return n;
  }();
  ASSERT_EQ(kinds, 4) << "each line of four makes a bonus piece";
  Piece(2, 6)->dontDestroyForThisCombine = true;

  StartTurn();
  auto anyMarked = [this] {
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 4; ++col)
        if (Item* i = Piece(col, row); i && i->destroyNext) return true;
    return false;
  };
  ASSERT_TRUE(world.StepUntil(anyMarked, 2, kDt));
  EXPECT_EQ(lm->destLoopIterations, 3) << "marked in pass 2, handed on at the start of pass 3";
  for (int row : {0, 2, 4}) {
    int withKind = 0;
    for (int col = 0; col < 4; ++col) {
      Item* i = Piece(col, row);
      EXPECT_TRUE(i->destroyNext) << col << "," << row;
      if (i->NextType() != ItemsTypes::NONE) {
        ++withKind;
        EXPECT_LT(col, 2) << "only the first two pieces can be picked (row " << row << ")";
      }
    }
    EXPECT_EQ(withKind, 1) << "row " << row;
  }
  for (int col = 0; col < 4; ++col) {
    EXPECT_FALSE(Piece(col, 6)->destroyNext) << "a protected match is left alone";
    EXPECT_EQ(Piece(col, 6)->NextType(), ItemsTypes::NONE);
    EXPECT_FALSE(Piece(col, 1)->destroyNext) << "pieces of no match are left alone";
  }
}

// Praise comes from three matches in a turn on: a banner, the combo event and a fresh count.
TEST_F(TurnPipelineTest, PraiseNeedsThreeMatches) {
  Paint({"abc", "bca", "cab"});
  SceneObject* banner = world.CreateObject("Gratz");
  banner->SetActive(false);
  lm->gratzWords = {banner};
  struct Case {
    int combo;
    bool praised;
    int comboAfter;
  };
  for (Case c : {Case{2, false, 2}, Case{3, true, 0}}) {
    combos = 0;
    banner->SetActive(false);
    StartTurn();
    EXPECT_EQ(lm->combo, 0) << "a turn starts counting afresh";
    lm->combo = c.combo;  // what the moved pieces found
    ASSERT_TRUE(Settle());
    EXPECT_EQ(banner->activeSelf(), c.praised) << c.combo;
    EXPECT_EQ(combos, c.praised ? 1 : 0) << c.combo;
    EXPECT_EQ(lm->combo, c.comboAfter) << c.combo;
  }
  // Without banners the praise still counts.
  lm->gratzWords.clear();
  combos = 0;
  StartTurn();
  lm->combo = 4;
  ASSERT_TRUE(Settle());
  EXPECT_EQ(combos, 1);
}

// Every match of the cascade counts, also those the turn's own search takes: three lines at rest
// are praised. The shipped patterns make the bonus pieces.
TEST_F(TurnPipelineTest, TheTurnsOwnMatchesCountForThePraise) {
  Paint({"aaa", "bcb", "ddd", "cbc", "eee"});
  StartTurn();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(combos, 1);
  EXPECT_EQ(turnEnds, 1);
}

// A crossing of two lines is one group: it clears whole, leaves its package and the turn ends
// once, with no line left behind for a landing piece to take after the end.
TEST_F(TurnPipelineTest, ACrossingClearsWholeAndEndsTheTurnOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"L", {"aaab", "acbc", "abcb", "bcbc"}},
      {"T", {"aaab", "cabc", "bacb", "cbcb"}},
      {"cross", {"bacb", "aaab", "cacb", "bcbc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    turnEnds = 0;
    Paint(c.rows);
    std::vector<Item*> crossing;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col)
        if (c.rows[static_cast<size_t>(row)][static_cast<size_t>(col)] == 'a')
          crossing.push_back(Piece(col, row));
    StartTurn();
    ASSERT_TRUE(Settle());
    world.Step(2, kDt);
    EXPECT_EQ(turnEnds, 1);
    int packages = 0, left = 0;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col)
        if (Item* i = Piece(col, row)) {
          packages += i->currentType == ItemsTypes::PACKAGE;
          left += std::find(crossing.begin(), crossing.end(), i) != crossing.end();
        }
    EXPECT_EQ(packages, 1);
    EXPECT_EQ(left, 0) << "every piece of the crossing went";
    lm->fieldBoards.clear();
    cascade::Destroy(field->gameObject());
    world.Frame(kDt);
  }
}

// A piece that lands into a 2 x 2 square takes it as its own match: the turn waits for that check
// and ends once, after the marmalade piece is made.
TEST_F(TurnPipelineTest, ALandingsOwnMatchBelongsToTheTurn) {
  Paint({"ba", "ac", "aa"});
  Piece(1, 1)->DestroyItem(false, true, nullptr, false);
  StartTurn();
  ASSERT_TRUE(Settle());
  world.Step(2, kDt);
  EXPECT_EQ(turnEnds, 1);
  int marmalades = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 2; ++col)
      if (Item* i = Piece(col, row)) marmalades += i->currentType == ItemsTypes::MARMALADE;
  EXPECT_EQ(marmalades, 1);
}

// A destruction that never ends is done again after a second, without a score popup, and the
// turn goes on.
TEST_F(TurnPipelineTest, AStuckDestructionIsRescuedAfterOneSecond) {
  Paint({"abc", "bca", "cab"});
  Item* stuck = Piece(1, 1);
  Item* above = Piece(1, 0);
  stuck->destroying = true;  // lost: no destruction runs for it
  StartTurn();
  world.Step(0.9, kDt);
  EXPECT_TRUE(lm->findMatchesStarted);
  EXPECT_FALSE(Pooled(stuck));
  ASSERT_TRUE(Settle(2));
  EXPECT_TRUE(Pooled(stuck));
  EXPECT_EQ(At(1, 1)->GetItem(), above) << "the piece above fell into its place";
  EXPECT_TRUE(Popups().empty()) << "the rescue shows no score";
  EXPECT_EQ(turnEnds, 1);
}

// A fall blocker holds the turn before the falls for as long as it exists; switched off it
// removes itself and leaves its object alone.
TEST_F(TurnPipelineTest, AFallBlockerHoldsTheTurnUntilItGoes) {
  Paint({"abc", "bca", "cab"});
  SceneObject* effect = world.CreateObject("effect");
  effect->AddComponent<GameBlocker>();
  world.Frame(kDt);
  ASSERT_TRUE(lm->StopFall());

  StartTurn();
  Item* faller = Piece(0, 0);
  faller->falling = true;  // would hold the next step, which the blocker keeps it from reaching
  world.Step(3, kDt);
  EXPECT_TRUE(lm->findMatchesStarted);
  EXPECT_EQ(lm->destLoopIterations, 1);
  faller->falling = false;

  effect->SetActive(false);
  world.Frame(kDt);
  EXPECT_FALSE(lm->StopFall());
  EXPECT_TRUE(lm->_stopFall.empty());
  EXPECT_EQ(effect->GetComponent<GameBlocker>(), nullptr);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(turnEnds, 1);

  // A blocker whose object is destroyed leaves the list as well.
  SceneObject* other = world.CreateObject("explosion");
  other->AddComponent<GameBlocker>();
  world.Frame(kDt);
  ASSERT_EQ(lm->_stopFall.size(), 1u);
  cascade::Destroy(other);
  world.Frame(kDt);
  EXPECT_TRUE(lm->_stopFall.empty());
}

// Flights to a target hold the search and the turn's end, but not the unblocking of input;
// flights that end elsewhere hold only the turn's end.
TEST_F(TurnPipelineTest, CollectFlightsDelayOnlyTheTurnsEnd) {
  Paint({"abc", "bca", "cab"});
  SceneObject* toTarget = world.CreateObject("toTarget");
  SceneObject* offBoard = world.CreateObject("offBoard");
  toTarget->AddComponent<AnimateItems>()->target = true;
  offBoard->AddComponent<AnimateItems>();
  lm->animateItems = {toTarget, offBoard};
  EXPECT_TRUE(WaitWhileCollect().keepWaiting());

  StartTurn();
  world.Step(1, kDt);
  EXPECT_TRUE(lm->findMatchesStarted) << "the search waits for the flight to the target";
  cascade::Destroy(toTarget);
  lm->animateItems = {offBoard};
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(lm->DragBlocked());
  world.Step(1, kDt);
  EXPECT_EQ(turnEnds, 0) << "the turn ends once nothing flies";
  cascade::Destroy(offBoard);  // gone without leaving the list: the turn does not hang on it
  world.Frame(kDt);
  world.Frame(kDt);
  EXPECT_EQ(turnEnds, 1);
}

// The event waits answer once their event has fired since they were made, then let go of it.
TEST_F(TurnPipelineTest, EventWaitsUnsubscribeWhenDone) {
  const size_t turnHandlers = LevelManager::OnTurnEnd.Count();
  const size_t fieldHandlers = LevelManager::OnSublevelChanged.Count();
  WaitForNextMove move;
  WaitForSubLevelChange change;
  EXPECT_TRUE(move.keepWaiting());
  EXPECT_TRUE(change.keepWaiting());
  LevelManager::OnTurnEnd();
  EXPECT_FALSE(move.keepWaiting());
  EXPECT_TRUE(change.keepWaiting());
  EXPECT_EQ(LevelManager::OnTurnEnd.Count(), turnHandlers);
  LevelManager::OnSublevelChanged();
  EXPECT_FALSE(change.keepWaiting());
  EXPECT_EQ(LevelManager::OnSublevelChanged.Count(), fieldHandlers);
  {
    WaitForNextMove abandoned;  // a routine stopped while waiting
  }
  EXPECT_EQ(LevelManager::OnTurnEnd.Count(), turnHandlers);
}

}  // namespace
}  // namespace cascade
