// Pieces with rules of their own: time bombs counting the moves down, ingredients collected at
// the end of their path, and time bonus markers.
#include "items/ItemTestBoard.h"
#include "items/itemTimeBomb.h"
#include "platform/Template.h"
#include "targets/TargetCounter.h"

namespace cascade {
namespace {

// Builds small boards, puts one or two special pieces on them and reads the outcome from piece
// timers, target counts and the level's limit. MakeField creates a board, Play hands the boards to
// the level manager and makes one current, and pieces are put down after that. EndMove raises the
// turn-end event directly, so a timer can count down without a match being made. The world, the
// level and the manager are shared within a test, so tests that loop over cases destroy their
// board and step a frame before the next one.
class TurnEndPiecesTest : public test::ItemBoardTest {
 protected:
  /// A field of `cols` x `rows` whose bombs start from `bombTimer`, at `x` in the world.
  FieldBoard* MakeField(int cols, int rows, int32_t bombTimer, float x = 0) {
    SceneObject* o = world.CreateObject("field");
    o->transform().localPosition = {x, 0, 0};
    auto* f = o->AddComponent<FieldBoard>();
    f->fieldData = test::Grid(cols, rows, false);
    f->fieldData.bombTimer = bombTimer;
    // CreateField answers with an error text, so the empty string means the field was built.
    EXPECT_EQ(f->CreateField(), "");
    return f;
  }
  // `current` counts from 1 like the sub-level number, so it must lie between 1 and the number of
  // fields; 0 would wrap to a huge index below.
  void Play(std::vector<FieldBoard*> fields, int current = 1) {
    lm->fieldBoards.clear();
    for (FieldBoard* f : fields) lm->fieldBoards.emplace_back(f);
    lm->currentSubLevel = current;
    field = fields[static_cast<size_t>(current - 1)];
    Frames(1);
    // Stopped after the frame, so that coroutines the manager started during it cannot change the
    // status forced on the next line.
    lm->StopAllCoroutines();
    lm->GameStatus = GameState::Playing;
  }
  // Returns null, with a failure recorded, when the square generates nothing; callers assert on
  // the result before they use it.
  itemTimeBomb* Bomb(FieldBoard* f, int col, int row) {
    Item* item = f->GetSquare(col, row)->GenItem(false, ItemsTypes::TimeBomb, 0, nullptr);
    EXPECT_NE(item, nullptr);
    if (!item) return nullptr;
    f->GetSquare(col, row)->SetItem(item);
    Frames(1);  // armed once it knows its field
    return item->GetComponent<itemTimeBomb>();
  }
  /// A finished move as the turn pipeline ends it.
  void EndMove() {
    lm->findMatchesStarted = false;
    // Each call gets a move number of its own, so two calls in a row count as two moves.
    ++lm->moveID;
    LevelManager::OnTurnEnd();
  }
};

TEST_F(TurnEndPiecesTest, ABombStartsFromItsOwnFieldsTimerAndNeverBelowTen) {
  struct Case {
    int32_t bombTimer, start;
  };
  // One value under the floor of 10, one on it and one above: 5 is raised to 10, while 10 and 15
  // stay as they are.
  for (const Case c : {Case{5, 10}, Case{10, 10}, Case{15, 15}}) {
    FieldBoard* f = MakeField(3, 3, c.bombTimer);
    Play({f});
    itemTimeBomb* bomb = Bomb(f, 1, 1);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->timer, c.start) << c.bombTimer;
    EXPECT_EQ(bomb->startTimer, c.start) << c.bombTimer;
    ASSERT_NE(bomb->counterText(), nullptr);
    EXPECT_EQ(bomb->counterText()->text, std::to_string(c.start));
    cascade::Destroy(f->gameObject());
    Frames(1);
  }
}

TEST_F(TurnEndPiecesTest, ABombOnALaterFieldWaitsAndUsesItsOwnFieldsTimer) {
  FieldBoard* first = MakeField(3, 3, 12);
  // Set one field spacing aside, so the two boards do not lie on top of each other in the world.
  FieldBoard* second = MakeField(3, 3, 20, LevelManager::kFieldSpacing);
  Play({first, second});
  itemTimeBomb* here = Bomb(first, 0, 0);
  itemTimeBomb* later = Bomb(second, 0, 0);
  ASSERT_TRUE(here && later);
  EXPECT_EQ(here->timer, 12);
  EXPECT_EQ(later->timer, 20) << "each bomb reads its own field";

  // Two moves on the first field take its bomb from 12 to 10; the second bomb stays at 20.
  EndMove();
  EndMove();
  EXPECT_EQ(here->timer, 10);
  EXPECT_EQ(later->timer, 20) << "a field not being played counts no moves";

  // Changing the current sub-level is enough to swap which bomb counts: the next move takes the
  // later one from 20 to 19.
  lm->currentSubLevel = 2;
  EndMove();
  EXPECT_EQ(here->timer, 10);
  EXPECT_EQ(later->timer, 19);
}

TEST_F(TurnEndPiecesTest, ABombAtZeroFailsTheLevelUnlessTheSameMoveWon) {
  for (const bool won : {false, true}) {
    SCOPED_TRACE(won ? "targets met" : "targets open");
    FieldBoard* f = MakeField(3, 3, 15);
    Play({f});
    itemTimeBomb* bomb = Bomb(f, 1, 1);
    ASSERT_NE(bomb, nullptr);
    // One move from zero, so the first EndMove reaches 0 and the second would give -1 without the
    // lower bound.
    bomb->timer = 1;
    // A count of 0 leaves nothing to collect, so the targets are met; 1000 keeps them open.
    level->TargetCounters.front()->count = won ? 0 : 1000;
    EndMove();
    EXPECT_EQ(bomb->timer, 0);
    EndMove();
    EXPECT_EQ(bomb->timer, 0) << "never below 0";
    EXPECT_EQ(bomb->counterText()->text, "0");
    // The bomb stands at 0 in both runs, so the differing status comes from the targets alone: a
    // win goes before the bomb.
    lm->CheckWinLose();
    EXPECT_EQ(lm->gameStatus(), won ? GameState::PreWinAnimations : GameState::BombFailed);
    lm->StopAllCoroutines();
    cascade::Destroy(f->gameObject());
    Frames(1);
    lm->GameStatus = GameState::Playing;
  }
}

TEST_F(TurnEndPiecesTest, AGivenUpBombUsesUpTheLimitShakesAndLeavesItsSquareEmpty) {
  FieldBoard* f = MakeField(3, 3, 15);
  Play({f});
  itemTimeBomb* bomb = Bomb(f, 1, 2);
  ASSERT_NE(bomb, nullptr);
  int finished = 0;
  // Counts the calls, so a callback that fired twice would show as 2.
  bomb->OnExlodeAnimationFinished = [&finished] { ++finished; };
  level->limit = 7;
  bomb->ExlodeAnimation(false);
  EXPECT_EQ(level->limit, 0);
  EXPECT_FALSE(bomb->counterText()->enabled());
  world.Step(0.5, kDt);
  EXPECT_EQ(finished, 0) << "still shaking";
  EXPECT_EQ(At(1, 2)->GetItem(), bomb);
  // Two seconds in all since the start, against half a second at the check above, where the
  // shaking still holds the piece on its square.
  world.Step(1.5, kDt);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(At(1, 2)->GetItem(), nullptr);
  // The link is cut on both sides: the square holds no item and the bomb knows no square.
  EXPECT_FALSE(bomb->square);
  EXPECT_FALSE(bomb->itemAnimTransform->gameObject()->activeSelf()) << "the visual is gone";
}

TEST_F(TurnEndPiecesTest, AnIngredientIsCollectedOnlyAtTheEndOfItsPath) {
  FieldBoard* f = MakeField(1, 4, 15);
  Play({f});
  auto counter = std::make_shared<TargetCounter>(
      "Items/Ingredient", 2, std::vector<SpriteObject>{{"ingredient_01", true}}, 0, std::nullopt,
      false, TargetObject{}, level.get());
  counter->collectingAction = CollectingTypes::ReachBottom;
  counter->extraObject = "ingredient_01";
  counter->extraObjects = {"ingredient_01"};
  level->TargetCounters = {counter};

  // Row 3 is the bottom of this one-column field. The plain piece blocks it, so the ingredient
  // falls from row 0 to row 2 and stops one short of the end.
  Item* below = Put(0, 3, ItemsTypes::NONE, 0);
  Item* ingredient = Put(0, 0, ItemsTypes::INGREDIENT);
  ASSERT_TRUE(below && ingredient);
  world.Step(1.5, kDt);
  ASSERT_EQ(At(0, 2)->GetItem(), ingredient) << "it rests above the bottom row";
  ingredient->DestroyItem(false, true, nullptr, false);
  world.Step(0.5, kDt);
  EXPECT_EQ(At(0, 2)->GetItem(), ingredient) << "a hit above the end of its path is ignored";
  EXPECT_EQ(counter->count, 2);

  // Clearing the piece underneath lets the ingredient drop to row 3, where it is collected without
  // another hit, taking the count from 2 to 1.
  below->DestroyItem(false, true, nullptr, false);
  world.Step(3, kDt);
  EXPECT_TRUE(Pooled(ingredient)) << "collected where it landed";
  EXPECT_EQ(At(0, 3)->GetItem(), nullptr);
  EXPECT_EQ(counter->count, 1);
}

TEST_F(TurnEndPiecesTest, ATimeMarkerAddsFiveSecondsOnlyWhileTheLevelIsPlayed) {
  struct Case {
    GameState state;
    int32_t added;
  };
  level->limitType = LIMIT::TIME;
  for (const Case c : {Case{GameState::Playing, 5}, Case{GameState::PreWinAnimations, 0}}) {
    FieldBoard* f = MakeField(3, 3, 15);
    Play({f});
    Item* piece = Put(1, 1, ItemsTypes::NONE, 0);
    ASSERT_NE(piece, nullptr);
    // The marker is attached by hand as a child of the piece, so the test does not depend on one
    // being spawned.
    piece->plusTimeObj =
        Instantiate(piece->plusTime, piece->transform().position(), piece->gameObject());
    ASSERT_TRUE(piece->plusTimeObj);
    // A reference apart from the piece's own, to follow the marker after the piece is destroyed;
    // it turns false once the marker is gone.
    Ref<SceneObject> marker = piece->plusTimeObj;
    level->limit = 30;
    lm->GameStatus = c.state;
    piece->DestroyItem(false, true, nullptr, false);
    Frames(3);
    // While playing, 30 becomes 35; during the win animations the same hit leaves 30.
    EXPECT_EQ(level->limit, 30 + c.added) << ToString(c.state);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->parent(), nullptr) << "the marker stays where the piece was";
    world.Step(1.2, kDt);
    EXPECT_FALSE(marker) << "and goes a moment later";
    cascade::Destroy(f->gameObject());
    Frames(1);
  }
}

}  // namespace
}  // namespace cascade
