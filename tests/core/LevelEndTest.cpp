// The level end on a small board: the win/lose check, stars, the bonus phase, stored results and
// the target counts that lead there.
#include <gtest/gtest.h>

#include "core/WinTrail.h"
#include "economy/InitScript.h"
#include "gui/ScreenCounter.h"
#include "items/ItemTestBoard.h"
#include "menus/MenuReference.h"
#include "platform/UI.h"
#include "targets/AnimateItems.h"
#include "targets/Target.h"
#include "targets/TargetComponent.h"

namespace cascade {
namespace {

// Drives a small painted board from the win/lose check to the final states and reads back status,
// score, lives and stored results. Tests paint pieces, replace the target through CollectRed, set
// the limit and call CheckWinLose; the end sequence then runs in coroutines, which advance only
// while the world is stepped. A test that starts a second end on the same level stops those
// coroutines and returns the status to Playing first. Later tests, on a second fixture, check how
// other kinds of target count during play.
class LevelEndTest : public test::ItemBoardTest {
 protected:
  // The lives and the life rule are static and would carry over between tests. Level 12 decides
  // the names of the stored results: Level.012.StarsCount and Score12.
  void SetUp() override {
    test::ItemBoardTest::SetUp();
    InitScript::lifes = 5;
    InitScript::losingLifeEveryGame = false;
    lm->currentLevel = 12;
  }

  /// One piece per character, 'a' = colour 0.
  void Paint(const std::vector<std::string>& rows) {
    // The first row sets the width, so `rows` must not be empty and its strings should be equally
    // long.
    Build(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
      for (int col = 0; col < static_cast<int>(rows[row].size()); ++col)
        Put(col, row, ItemsTypes::NONE, rows[row][col] - 'a');
  }
  /// Replaces the level's targets with one of `count` pieces of colour 0 ("item_red").
  TargetCounter* CollectRed(int32_t count) {
    TargetContainer collect;
    collect.name = "CollectItems";
    // The level owns the counter; the returned pointer is good until the list is replaced again. A
    // count of 0 makes a target that is already reached.
    level->TargetCounters = {std::make_shared<TargetCounter>(
        "Items/Item", count, std::vector<SpriteObject>{{"item_red", true}}, -1, collect, false,
        TargetObject{}, level.get())};
    return level->TargetCounters[0].get();
  }
  // Steps until the state is seen and gives false when the time runs out. The state is looked at
  // between steps, so the world stops as soon as it is found.
  bool Reach(GameState state, double seconds = 20) {
    return world.StepUntil([&] { return lm->gameStatus() == state; }, seconds, kDt);
  }
};

TEST_F(LevelEndTest, TheCheckDecidesByLimitAndTargets) {
  Paint({"abc", "bca", "cab"});
  struct Case {
    int32_t limit;
    bool reached, waitForMoveOut;
    GameState expected;
  };
  const Case cases[] = {
      {0, true, false, GameState::PreWinAnimations},  // the last move completed the targets
      {-2, false, false, GameState::PreFailed},      {3, true, false, GameState::PreWinAnimations},
      {3, true, true, GameState::Playing},  // a target waits for moves
      {3, false, false, GameState::Playing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    // An earlier case may have started its end sequence, which would go on changing the status
    // during this one.
    lm->StopAllCoroutines();
    lm->GameStatus = GameState::Playing;
    TargetCounter* t = CollectRed(c.reached ? 0 : 5);
    t->NotFinishUntilMoveOut = c.waitForMoveOut;
    level->limit = c.limit;
    lm->CheckWinLose();
    EXPECT_EQ(lm->gameStatus(), c.expected);
    // The case that starts at -2 shows this: a limit below 0 fails the level and is brought back
    // to 0.
    EXPECT_GE(level->limit, 0) << "never left below 0";
  }
  // Outside play, during a turn or while a picture flies to its target, nothing is decided.
  level->limit = 0;
  // The last case left five pieces to collect and the limit is now 0, so every check below would
  // fail the level if its own condition did not hold the decision back.
  lm->StopAllCoroutines();
  lm->GameStatus = GameState::Pause;
  lm->CheckWinLose();
  EXPECT_EQ(lm->gameStatus(), GameState::Pause);
  lm->GameStatus = GameState::Playing;
  lm->findMatchesStarted = true;
  lm->CheckWinLose();
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  lm->findMatchesStarted = false;
  SceneObject* flight = world.CreateObject("flight");
  flight->AddComponent<AnimateItems>()->target = true;
  lm->animateItems = {flight};
  lm->CheckWinLose();
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

TEST_F(LevelEndTest, ASecondCheckForTheSameMoveEntersNoEndStateAgain) {
  Paint({"abc", "bca", "cab"});
  CollectRed(5);
  level->limit = 0;
  // `shown` is static and may already hold menus of earlier tests, so only the part added from
  // here on is compared.
  const size_t shownBefore = MenuReference::shown.size();
  lm->CheckWinLose();  // a landing flight
  lm->CheckWinLose();  // the turn's end
  world.Step(4, kDt);
  EXPECT_EQ(lm->gameStatus(), GameState::GameOver) << "the offer is declined";
  std::vector<std::string> shown(MenuReference::shown.begin() + shownBefore,
                                 MenuReference::shown.end());
  // One entry for each menu: had the second check entered PreFailed again, the name would appear
  // twice.
  EXPECT_EQ(shown, (std::vector<std::string>{"PreFailed", "MenuFailed"}));
}

TEST_F(LevelEndTest, ALastFieldIsNeverLeftForAFieldThatDoesNotExist) {
  Paint({"abc", "bca", "cab"});
  TargetCounter* t = CollectRed(5);
  t->targetLevel->CanSwithSublevel = true;  // the field's targets count as reached
  // Four moves are left and five pieces are missing, so neither a win nor a loss is due and the
  // flag alone could change the state.
  level->limit = 4;
  lm->CheckWinLose();
  EXPECT_EQ(lm->gameStatus(), GameState::Playing) << "one field: there is nowhere to go";
}

TEST_F(LevelEndTest, StarsAreEarnedAtTheirThresholdsAndNeverLost) {
  Build(1, 1);
  level->star1 = 100, level->star2 = 200, level->star3 = 300;
  // The order matters, since stars carry over from one pair to the next: 299 stays at 2, 300 gives
  // 3, and the final score of 0 still keeps 3.
  const std::pair<int32_t, int32_t> cases[] = {{99, 0},  {100, 1}, {200, 2},
                                               {299, 2}, {300, 3}, {0, 3}};
  for (auto [score, stars] : cases) {
    LevelManager::Score = score;
    lm->CheckStars();
    EXPECT_EQ(lm->stars, stars) << score;
  }
}

TEST_F(LevelEndTest, FourTargetPiecesForATargetOfThreeCountDownToZeroAndCheckOnce) {
  // Four 'a' pieces lie on this board, one more than the target asks for.
  Paint({"aab", "bca", "cab"});
  TargetCounter* red = CollectRed(3);
  level->limit = 5;
  // Four red pieces, each carrying the marker a destroyed target object reports with.
  std::vector<Item*> reds;
  for (Item* i : field->GetItems())
    if (i->color() == 0) reds.push_back(i);
  ASSERT_EQ(reds.size(), 4u);
  for (Item* i : reds) i->DestroyItem(false, true, nullptr, false);
  EXPECT_EQ(lm->animateItems.size(), 4u) << "one flight per picture";
  EXPECT_EQ(red->count, 3) << "counted when they land, not when destroyed";
  std::vector<int32_t> seen;
  world.StepUntil(
      [&] {
        // The condition also serves as the recorder: it notes a count only when it differs from
        // the last one. Two landings within one step would skip a number and fail the comparison;
        // the fourth landing adds no entry because the count stays 0.
        if (seen.empty() || seen.back() != red->count) seen.push_back(red->count);
        return lm->animateItems.empty();
      },
      3, kDt);
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 2, 1, 0}));
  EXPECT_EQ(red->count, 0) << "the fourth landing leaves it at 0";
  EXPECT_TRUE(Reach(GameState::PreWinAnimations, 2)) << "the turn's end decides the level";
}

TEST_F(LevelEndTest, TheBonusPhaseFliesAtMostFiveTrailsAndStoresResultsThatOnlyRise) {
  Paint({"abcab", "bcabc", "cabca", "abcab"});
  CollectRed(0);
  level->limit = 8;
  level->star1 = 1000000;  // a win below the first star is still worth one
  // These stored results are better than this win can give (three stars, a million points, level
  // 20 against 13), so they must come through unchanged.
  PlayerPrefs::SetInt("Level.012.StarsCount", 3);
  PlayerPrefs::SetInt("Score12", 1000000);
  PlayerPrefs::SetInt("ReachedLevel", 20);
  // One life below the 5 set in SetUp, as if the start of the level had taken it.
  InitScript::lifes = 4;
  lm->CheckWinLose();
  ASSERT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
  EXPECT_EQ(InitScript::lifes, 5) << "the life of the start is given back";
  world.Step(2, kDt);
  // Counted after 2 seconds, before the phase is over; the trail objects are still there then.
  EXPECT_EQ(world.FindObjectsOfType<WinTrail>().size(), 5u) << "eight moves left fly five";
  EXPECT_EQ(level->limit, 0) << "the moves left over give nothing";
  ASSERT_TRUE(Reach(GameState::Win));
  EXPECT_GT(LevelManager::Score, 0) << "the striped pieces went off and scored";
  EXPECT_EQ(PlayerPrefs::GetInt("Level.012.StarsCount"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Score12"), 1000000);
  EXPECT_EQ(PlayerPrefs::GetInt("ReachedLevel"), 20);

  // A first win below the first star stores one star and opens the next level.
  PlayerPrefs::DeleteAll();
  // The board and the reached target are used again, so the next check is a win once more. The
  // stars are cleared by hand because they never fall by themselves.
  lm->StopAllCoroutines();
  lm->GameStatus = GameState::Playing;
  lm->stars = 0;
  InitScript::losingLifeEveryGame = true;
  InitScript::lifes = 4;
  lm->CheckWinLose();
  EXPECT_EQ(InitScript::lifes, 4) << "a level that always costs a life keeps it";
  ASSERT_TRUE(Reach(GameState::Win));
  // The first star needs a million points here, so this one star is the minimum for a win and not
  // the result of the score.
  EXPECT_EQ(PlayerPrefs::GetInt("Level.012.StarsCount"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Score12"), LevelManager::Score);
  // Level 12 was won, so level 13 is now reached.
  EXPECT_EQ(PlayerPrefs::GetInt("ReachedLevel"), 13);
}

TEST_F(LevelEndTest, FewerPlainPiecesThanTrailsFlyOnlyAsManyAndATimedLevelKeepsItsClock) {
  Paint({"ab", "ba"});
  CollectRed(0);
  level->limitType = LIMIT::TIME;
  // Far more seconds than pieces, so the number of trails is limited by the four pieces and not by
  // the clock or the cap of five.
  level->limit = 40;
  lm->CheckWinLose();
  ASSERT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
  world.Step(1.5, kDt);
  EXPECT_EQ(world.FindObjectsOfType<WinTrail>().size(), 4u) << "four pieces, four trails";
  EXPECT_EQ(level->limit, 0) << "seconds are not taken by landings, then cleared";
}

TEST_F(LevelEndTest, ATapSkipsTheBonusPhaseForAScoreBonusFromTheMovesLeft) {
  Paint({"abcab", "bcabc", "cabca"});
  CollectRed(0);
  level->limit = 3;
  level->colorLimit = 5;
  lm->CheckWinLose();
  ASSERT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
  // Past the trails and the set-off: the tap comes during the final banner.
  ASSERT_TRUE(world.StepUntil(
      [&] {
        // back() must not be called on an empty list, so emptiness is tested first.
        return !MenuReference::shown.empty() && MenuReference::shown.back() == "PreCompleteBanner";
      },
      15, kDt));
  // Read after the striped pieces have scored, so that the difference holds the skip bonus alone.
  const int32_t before = LevelManager::Score;
  lm->skipWin = true;
  ASSERT_TRUE(Reach(GameState::Win, 2));
  const int32_t bonus = LevelManager::Score - before;
  // Each of the 3 moves is worth from 500 up to, but not including, 3000, and the sum is divided
  // by the 5 colours: at least 300 and below 1800.
  EXPECT_GE(bonus, 3 * 500 / 5);
  EXPECT_LT(bonus, 3 * 3000 / 5);
  // The request is used up by the skip and does not carry over to a later win.
  EXPECT_FALSE(lm->skipWin);
}

TEST_F(LevelEndTest, EveryStripedPieceOfTheBonusPhaseGoesOffAndAPieceThatCannotDoesNotHoldIt) {
  // The last trails land just before the set-off begins, while their pieces are still
  // protected as fresh bonuses; they go off once the protection ends.
  Paint({"abcab", "bcabc", "cabca", "abcab"});
  CollectRed(0);
  // Four moves give four trails, below the cap of five, so each move has its own striped piece.
  level->limit = 4;
  lm->CheckWinLose();
  ASSERT_TRUE(Reach(GameState::Win));
  EXPECT_TRUE(field->GetAllExtaItems().empty()) << "no striped piece was left behind";

  // A colour bomb with no plain partner left cannot go off; the phase still ends.
  lm->StopAllCoroutines();
  lm->GameStatus = GameState::Playing;
  // The old board is taken off the list, so that the next check works with the new 2 x 1 board.
  lm->fieldBoards.clear();
  Build(2, 1);
  Item* bomb = Put(0, 0, ItemsTypes::MULTICOLOR, 0);
  Put(1, 0, ItemsTypes::MULTICOLOR, 0);
  level->limit = 2;
  lm->CheckWinLose();
  ASSERT_TRUE(Reach(GameState::Win));
  // The bomb is still on the board, so Win was reached without it going off.
  EXPECT_FALSE(Pooled(bomb));
}

TEST_F(LevelEndTest, TheLimitCounterRunsTheClockOfATimedLevel) {
  Paint({"abc", "bca", "cab"});
  level->limitType = LIMIT::TIME;
  level->limit = 3;
  SceneObject* counter = world.CreateObject("Limit");
  counter->AddComponent<UIText>();
  counter->AddComponent<ScreenCounter>();
  // Slightly more than one second, so that exactly one tick has surely passed: 3 becomes 2.
  world.Step(1.05, kDt);
  EXPECT_EQ(level->limit, 2);
  EXPECT_EQ(counter->GetComponent<UIText>()->text, "00:02");
  lm->GameStatus = GameState::Pause;
  // Two seconds would have emptied the clock if it ran during a pause.
  world.Step(2, kDt);
  EXPECT_EQ(level->limit, 2) << "the clock stops outside play";
  lm->GameStatus = GameState::Playing;
  // The two seconds left run out within the 3 allowed. CheckWinLose is not called here; the
  // counter's clock leads to the decision.
  ASSERT_TRUE(Reach(GameState::PreFailed, 3)) << "out of time with the target unmet";
  EXPECT_EQ(level->limit, 0);
}

}  // namespace
}  // namespace cascade

namespace cascade {
namespace {

// Gives the level one target of a chosen kind and then plays squares or pieces against it, without
// matches made by a player.
class TargetKindsInPlayTest : public test::ItemBoardTest {
 protected:
  // Like CollectRed, but the action, the way of counting and the template are free. It replaces
  // the target list, so a pointer from an earlier call is no longer valid.
  TargetCounter* Counter(const std::string& name, CollectingTypes action, SetCount setCount,
                         const std::string& templ, int32_t count,
                         std::vector<SpriteObject> sprites) {
    TargetContainer c;
    c.name = name;
    c.collectAction = action;
    c.setCount = setCount;
    level->TargetCounters = {std::make_shared<TargetCounter>(templ, count, sprites, -1, c, false,
                                                             TargetObject{}, level.get())};
    return level->TargetCounters[0].get();
  }
};

TEST_F(TargetKindsInPlayTest, AMatchTouchingJellySpreadsItAndTheSlotCountsSquaresStillBare) {
  // As in a level: the counter comes first, then the field whose jelly it counts.
  TargetCounter* jelly = Counter("JellyBlock", CollectingTypes::Spread, SetCount::FromLevel,
                                 "Blocks/JellyBlock", 0, {{"block_JellyBlock_1", true}});
  Build(3, 1);
  // One of three squares gets jelly, which leaves the two that the counter reports.
  At(0, 0)->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
  EXPECT_EQ(jelly->GetCount(false), 2) << "two squares without jelly";
  EXPECT_EQ(jelly->GetCount(true), 2) << "what the slot shows";
  EXPECT_FALSE(jelly->IsTotalTargetReached());

  Target::CheckSquares({At(1, 0), At(2, 0)});  // a match away from the jelly
  EXPECT_EQ(jelly->GetCount(false), 2) << "spreads only from a square that has it";
  // The group now includes the jelly square at column 0, and that is enough to cover the other two
  // as well.
  Target::CheckSquares({At(0, 0), At(1, 0), At(2, 0)});
  for (int col = 0; col < 3; ++col) EXPECT_EQ(At(col, 0)->type, SquareTypes::JellyBlock) << col;
  EXPECT_EQ(jelly->GetCount(false), 0);
  EXPECT_TRUE(jelly->IsTotalTargetReached());
}

TEST_F(TargetKindsInPlayTest, BonusPiecesSpreadJellyOverWhatTheyHitOnlyFromAJellySquare) {
  struct Case {
    const char* what;
    ItemsTypes kind;
    int col, row;            // the bonus piece
    int jellyCol, jellyRow;  // the one jelly square at the start
    // Includes the square that had jelly at the start: 9 is the 3 x 3 block around the package, 5
    // the full row, and 1 means nothing was added.
    int jellyAfter;
  };
  const Case cases[] = {
      {"a package on jelly spreads over its block", ItemsTypes::PACKAGE, 2, 2, 2, 2, 9},
      {"a package beside jelly does not", ItemsTypes::PACKAGE, 2, 2, 1, 1, 1},
      {"a striped line reaching jelly spreads along the line", ItemsTypes::HORIZONTAL_STRIPED, 0, 2,
       4, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Counter("JellyBlock", CollectingTypes::Spread, SetCount::FromLevel, "Blocks/JellyBlock", 0,
            {{"block_JellyBlock_1", true}});
    lm->fieldBoards.clear();
    Build(5, 5);
    At(c.jellyCol, c.jellyRow)->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
    // (col + row) % 5 gives touching pieces different colours, so no line is ready at the start to
    // spread jelly by itself.
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col)
        Put(col, row, col == c.col && row == c.row ? c.kind : ItemsTypes::NONE, (col + row) % 5);
    At(c.col, c.row)->GetItem()->DestroyItem(false, true, nullptr, false);
    // The spread is not expected at once: the blast gets 2 seconds to reach its squares before
    // jelly is counted.
    world.Step(2, kDt);
    int jelly = 0;
    for (Square* sq : field->GetSquares(false)) jelly += sq->type == SquareTypes::JellyBlock;
    EXPECT_EQ(jelly, c.jellyAfter);
  }
}

TEST_F(TargetKindsInPlayTest, OnlyRestingIngredientsOfTheTargetsPicturesAreCollectedAtTheBottom) {
  Build(3, 2);
  TargetCounter* bottom = Counter("Ingredients", CollectingTypes::ReachBottom, SetCount::Manually,
                                  "Items/Ingredient", 2, {{"ingredient_01", true}});
  Item* wanted = Put(0, 1, ItemsTypes::INGREDIENT, -1);
  Item* falling = Put(1, 1, ItemsTypes::INGREDIENT, -1);
  falling->falling = true;
  Put(2, 1, ItemsTypes::NONE, 0);  // a plain piece is no ingredient
  // The target looks for this picture, so the test would prove nothing if the piece carried
  // another one.
  ASSERT_EQ(wanted->GetSprite()->name, "ingredient_01");
  Put(0, 0, ItemsTypes::NONE, 1);  // above the bottom row: not at its end
  bottom->CheckBottom();
  EXPECT_EQ(lm->animateItems.size(), 1u) << "only the resting one at the bottom flies";
  world.StepUntil([&] { return lm->animateItems.empty(); }, 3, kDt);
  // Two were asked for and one landed, so 1 is left. The falling piece lies in the bottom row too
  // but was not taken.
  EXPECT_EQ(bottom->count, 1);
  EXPECT_TRUE(Pooled(wanted)) << "collected and taken off the board";
  EXPECT_FALSE(Pooled(falling));
}

}  // namespace
}  // namespace cascade
