// The piece core: colour choice, destruction and its protections, kind change, pool reuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "items/ColorGenerator.h"
#include "items/IColorableComponent.h"
#include "items/IItemInterface.h"
#include "items/ItemTestBoard.h"
#include "platform/Animator.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Template.h"

namespace cascade {
namespace {

using test::ItemBoardTest;

// ---- Colour ---------------------------------------------------------------------------------

class ItemColorTest : public ItemBoardTest {};

// With a limit of 3 and colours 0 and 1 excluded, one colour is left. The generator then keeps its
// first draw even if that makes a line.
TEST_F(ItemColorTest, TheFirstDrawIsKeptWhenAllColoursButOneAreExcluded) {
  Build(5, 5);
  level->colorLimit = 3;
  // Colour 0 would finish a column below, colour 1 a row to the right; only 2 is safe.
  Put(2, 3, ItemsTypes::NONE, 0);
  Put(2, 4, ItemsTypes::NONE, 0);
  Put(3, 2, ItemsTypes::NONE, 1);
  Put(4, 2, ItemsTypes::NONE, 1);
  std::set<int32_t> seen;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    Random::InitState(seed);
    const int32_t firstDraw = Random::Range(0, 3);
    // The same seed is set again, so the generator's first draw must equal the one just taken.
    Random::InitState(seed);
    const int32_t c = ColorGenerator::GenColor(At(2, 2), 6, -1, false);
    ASSERT_EQ(c, firstDraw) << "seed " << seed;
    seen.insert(c);
  }
  // Without this the test could pass on seeds that happened to draw 2 each time.
  EXPECT_TRUE(seen.count(0) || seen.count(1)) << "a line of three may be made";
}

TEST_F(ItemColorTest, ExcludedColoursAreDrawnAgainWhileTwoOrMoreAreFree) {
  Build(5, 5);
  // One colour more than in the test above: 0 and 1 are still excluded, but 2 and 3 are free, and
  // that is enough for a new draw.
  level->colorLimit = 4;
  Put(2, 3, ItemsTypes::NONE, 0);
  Put(2, 4, ItemsTypes::NONE, 0);
  Put(3, 2, ItemsTypes::NONE, 1);
  Put(4, 2, ItemsTypes::NONE, 1);
  std::set<int32_t> seen;
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    Random::InitState(seed);
    seen.insert(ColorGenerator::GenColor(At(2, 2), 6, -1, false));
  }
  // Equality works both ways: no excluded colour may appear in 100 seeds, and both free ones must.
  EXPECT_EQ(seen, (std::set<int32_t>{2, 3}));
}

TEST_F(ItemColorTest, SetColorIgnoresColoursOutsideTheSetAndAMulticolourKeepsItsOwn) {
  Build(3, 1);
  Item* simple = Put(0, 0, ItemsTypes::NONE, 2);
  EXPECT_EQ(simple->color(), 2);
  EXPECT_EQ(simple->GetSprite()->name, "item_green");
  // Colours 6 and -1 lie just outside the set at either end. Both calls must leave colour and
  // sprite as they were.
  simple->SetColor(6);
  simple->SetColor(-1);
  EXPECT_EQ(simple->color(), 2);
  EXPECT_EQ(simple->GetSprite()->name, "item_green");

  // Colour 3 is asked for but not taken. The piece keeps a number of its own at or above the base,
  // so it can't equal a normal colour or another such piece's.
  Item* multi = Put(1, 0, ItemsTypes::MULTICOLOR, 3);
  Item* spiral = Put(2, 0, ItemsTypes::SPIRAL, -1);
  EXPECT_GE(multi->color(), IColorableComponent::kIdentityHashBase)
      << "a piece that matches nothing shares no colour";
  EXPECT_NE(multi->color(), spiral->color());
  EXPECT_EQ(multi->GetSprite()->name, "multicolor");
}

TEST_F(ItemColorTest, ShippedTemplatesCarryTheirKindValuesAndEnoughColours) {
  Build(1, 1);
  // The largest colour limit of the first six levels sets how many sprites each set must hold.
  int32_t maxColors = 0;
  for (int n = 1; n <= 6; ++n) {
    JsonResource res = Resources::LoadJson("Levels/Level_" + std::to_string(n));
    ASSERT_TRUE(res.ok) << res.error;
    maxColors = std::max(maxColors, res.json["levelData"]["colorLimit"].get<int32_t>());
  }
  struct Case {
    ItemsTypes type;
    bool combinable, withBonus, explodable;
    int32_t spawnAmount;
  };
  // The columns follow the struct: kind, combinable, combinable with a bonus, explodable, spawn
  // amount.
  const Case cases[] = {
      {ItemsTypes::NONE, true, true, true, 3},
      {ItemsTypes::VERTICAL_STRIPED, true, true, true, 0},
      {ItemsTypes::HORIZONTAL_STRIPED, true, true, true, 0},
      {ItemsTypes::PACKAGE, true, true, true, 0},
      {ItemsTypes::MARMALADE, true, true, true, 0},
      {ItemsTypes::MULTICOLOR, false, true, true, 0},
      {ItemsTypes::INGREDIENT, false, false, true, 1},
      {ItemsTypes::SPIRAL, false, false, true, 0},
      {ItemsTypes::TimeBomb, true, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.type));
    // The simple piece is pooled under "Item", the other kinds under their own names.
    SceneObject* obj = ObjectPooler::Instance->GetPooledObject(
        c.type == ItemsTypes::NONE ? "Item" : ToString(c.type));
    ASSERT_NE(obj, nullptr) << Templates::LastError();
    Item* item = obj->GetComponent<Item>();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetTopItemInterface(), nullptr);
    EXPECT_EQ(item->currentType, c.type);
    EXPECT_EQ(item->Combinable, c.combinable);
    EXPECT_EQ(item->CombinableWithBonus, c.withBonus);
    EXPECT_EQ(item->Explodable(), c.explodable);
    EXPECT_EQ(item->scoreForItem, 10);
    EXPECT_EQ(item->SpawnAmount.SpawnAmount, c.spawnAmount);
    EXPECT_EQ(obj->layer, LayerMask::NameToLayer("Item"));
    EXPECT_NE(obj->GetComponentInChildren<Collider2D>(), nullptr);
    ASSERT_NE(item->GetSpriteRenderer(), nullptr);
    EXPECT_EQ(item->GetSpriteRenderer()->sortingLayerName, "Item");
    // The colour component is optional. Where it exists, a set with fewer sprites than the colour
    // limit would leave some colours without a picture.
    if (auto* colors = item->colorableComponent.get()) {
      for (const LevelSpriteSet& set : colors->Sprites)
        EXPECT_GE(set.Sprites.size(), static_cast<size_t>(maxColors));
      EXPECT_FALSE(colors->CurrentSprites().empty());
    } else {
      EXPECT_EQ(c.type, ItemsTypes::INGREDIENT) << "only ingredients show no colour";
    }
    // Handed back at once, so the loop does not keep copies out of the pool.
    ObjectPooler::Instance->PutBack(obj);
  }
}

TEST_F(ItemColorTest, ABrokenSpriteSetNamesItsFileAndField) {
  // The level is text where a number belongs. The load must fail, and the error must give the file
  // and the path to the field.
  root.Write("Prefabs/Items/Broken.json",
             {{"name", "Broken"},
              {"components",
               {{{"type", "IColorableComponent"},
                 {"Sprites", {{{"level", "one"}, {"Sprites", {"item_red"}}}}}}}}});
  EXPECT_EQ(Instantiate("Prefabs/Items/Broken"), nullptr);
  EXPECT_NE(Templates::LastError().find("Broken"), std::string::npos) << Templates::LastError();
  EXPECT_NE(Templates::LastError().find("Sprites[0].level"), std::string::npos)
      << Templates::LastError();

  // Same file name, now with an unknown field. The new error shows that the earlier failure was
  // not remembered and the file was read again.
  root.Write("Prefabs/Items/Broken.json",
             {{"name", "Broken"},
              {"components", {{{"type", "IColorableComponent"}, {"Sprites", {{{"lvl", 1}}}}}}}});
  EXPECT_EQ(Instantiate("Prefabs/Items/Broken"), nullptr);
  EXPECT_NE(Templates::LastError().find("Sprites[0].lvl"), std::string::npos)
      << Templates::LastError();
}

// ---- Destruction ----------------------------------------------------------------------------

class ItemDestroyTest : public ItemBoardTest {};

TEST_F(ItemDestroyTest, TheRoutineScoresCountsHitsTheSquareAndReturnsThePiece) {
  Build(3, 3);
  At(1, 1)->SetType(SquareTypes::SugarSquare, 1, SquareTypes::NONE, 0);
  ASSERT_EQ(At(1, 1)->type, SquareTypes::SugarSquare);
  Item* piece = Put(1, 1, ItemsTypes::NONE, 3);

  // A destruction runs in two stages. Flags, score and sound come inside this call; the hit on the
  // square and the return to the pool follow in later frames.
  piece->DestroyItem(false, true, nullptr, false);
  EXPECT_TRUE(piece->destroying);
  EXPECT_TRUE(piece->destroyRoutineStarted);
  // Score and targets come at once, without a popup when none was asked for.
  EXPECT_EQ(LevelManager::Score, 10);
  EXPECT_TRUE(Popups().empty());
  const auto clips = Audio::TakePlayed();
  // Exactly one sound, and it may be any clip of the destroy list.
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_NE(std::find(Item::DestroyClips().begin(), Item::DestroyClips().end(), clips[0]),
            Item::DestroyClips().end());

  // The kind's own part (the hit on the square, the removal) waits for a physics step.
  EXPECT_EQ(At(1, 1)->GetItem(), piece);
  EXPECT_EQ(At(1, 1)->type, SquareTypes::SugarSquare);
  // Two frames are enough for the physics step that the second stage waits for.
  Frames(2);
  EXPECT_EQ(At(1, 1)->type, SquareTypes::EmptySquare) << "the piece's square took a hit";
  EXPECT_EQ(At(1, 1)->GetItem(), nullptr);
  EXPECT_TRUE(Pooled(piece));
  EXPECT_EQ(piece->square, nullptr);

  // A second request on a piece already gone does nothing.
  piece->DestroyItem(true, true, nullptr, false);
  // Still 10: a repeated request must not score twice, even when it asks for a popup.
  EXPECT_EQ(LevelManager::Score, 10);
}

TEST_F(ItemDestroyTest, AScorePopupInThePieceColourOnlyWhenAsked) {
  Build(2, 1);
  // The first argument asks for the popup. The second piece passes false, so the popup count stays
  // at one while the score still grows.
  Put(0, 0, ItemsTypes::NONE, 4)->DestroyItem(true, true, nullptr, false);
  ASSERT_EQ(Popups().size(), 1u);
  PopupScore* popup = Popups()[0];
  const auto* text = popup->gameObject()->GetComponentInChildren<TextRenderer>(true);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "10");
  // Stops the test before index 4 is read from a list that is too short.
  ASSERT_GT(popup->scoresColors.size(), 4u);
  EXPECT_EQ(text->color, popup->scoresColors[4]) << "drawn in the colour of colour 4";
  Put(1, 0, ItemsTypes::NONE, 1)->DestroyItem(false, false, nullptr, false);
  EXPECT_EQ(Popups().size(), 1u);
  EXPECT_EQ(LevelManager::Score, 20);
  Frames(3);
  // The score stands at 20, so the next piece brings it to exactly 30. Reaching the threshold is
  // enough for the star.
  level->star1 = 30;
  Put(0, 0, ItemsTypes::NONE, 1)->DestroyItem(false, false, nullptr, false);
  EXPECT_EQ(lm->stars, 1) << "the star thresholds are checked with each piece";
}

// A destruction without a cause counts as a match and respects the protections; one that names a
// bonus piece as its cause goes through them.
TEST_F(ItemDestroyTest, ProtectionsHoldAgainstMatchesButNotAgainstExplosions) {
  Build(3, 2);
  Item* bomb = Put(2, 1, ItemsTypes::PACKAGE, 0);
  struct Case {
    const char* what;
    void (*protect)(Item&);
  };
  const Case cases[] = {
      {"fresh bonus", [](Item& i) { i.dontDestroyForThisCombine = true; }},
      {"this move", [](Item& i) { i.dontDestroyOnThisMove = true; }},
      {"must fall", [](Item& i) { i.needFall = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Item* piece = Put(0, 1, ItemsTypes::NONE, 1);
    c.protect(*piece);
    // Marked for destruction beforehand, to show that a refusal also clears the mark.
    piece->destroyNext = true;
    piece->DestroyItem(true, true, nullptr, false);
    EXPECT_FALSE(piece->destroying);
    EXPECT_FALSE(piece->destroyNext) << "a refused destruction is cancelled";
    Frames(3);
    EXPECT_FALSE(Pooled(piece)) << "a match leaves it";
    world.StepUntil([&] { return !piece->falling; }, 1, kDt);  // one that must fall lands
    EXPECT_EQ(At(0, 1)->GetItem(), piece);

    // The same piece and call as before, except that the bomb is now the cause.
    piece->DestroyItem(true, true, bomb, false);
    EXPECT_TRUE(piece->destroying);
    EXPECT_EQ(piece->switchItem, bomb) << "the cause is remembered";
    Frames(3);
    EXPECT_TRUE(Pooled(piece)) << "an explosion takes it";
    // Frees the square for the next case.
    At(0, 1)->item = nullptr;
  }

  // A flying marmalade that picked the piece gets through as well.
  Item* aimed = Put(1, 0, ItemsTypes::NONE, 1);
  aimed->dontDestroyForThisCombine = true;
  aimed->marmaladeTarget = world.CreateObject("flight");
  // No cause is given and the piece is protected, so only its marmalade target can let this
  // through.
  aimed->DestroyItem(false, true, nullptr, false);
  EXPECT_TRUE(aimed->destroying);
}

TEST_F(ItemDestroyTest, TheProtectionOfAFreshBonusLastsHalfASecondToEightTenths) {
  Build(1, 1);
  Item* piece = Put(0, 0, ItemsTypes::NONE, 0);
  piece->dontDestroyForThisCombine = true;
  // Checked just outside both ends of the range: still protected at 0.45 s, no longer at 0.85 s.
  world.Step(0.45);
  EXPECT_TRUE(piece->dontDestroyForThisCombine);
  world.Step(0.4);
  EXPECT_FALSE(piece->dontDestroyForThisCombine);
}

TEST_F(ItemDestroyTest, AWireHoldsItsPieceUntilTheWireIsBroken) {
  Build(3, 3);
  At(1, 2)->SetType(SquareTypes::WireBlock, 1, SquareTypes::NONE, 0);
  ASSERT_EQ(At(1, 2)->type, SquareTypes::WireBlock);
  Item* piece = Put(1, 2, ItemsTypes::NONE, 2);
  Item* bomb = Put(0, 2, ItemsTypes::PACKAGE, 0);

  // Even a bomb as the cause does not get past the wire. The wire uses up the hit, and the piece
  // neither scores nor starts its destruction.
  piece->DestroyItem(true, true, bomb, false);
  EXPECT_FALSE(piece->destroying);
  EXPECT_EQ(At(1, 2)->type, SquareTypes::EmptySquare) << "the wire took the hit";
  EXPECT_EQ(LevelManager::Score, 0);
  Frames(3);
  EXPECT_EQ(At(1, 2)->GetItem(), piece);
  EXPECT_FALSE(Pooled(piece));

  world.Step(0.25);  // past the square's damage guard
  // The wire is gone, so the same call now destroys the piece and scores its 10 points.
  piece->DestroyItem(true, true, bomb, false);
  Frames(3);
  EXPECT_TRUE(Pooled(piece));
  EXPECT_EQ(LevelManager::Score, 10);
}

TEST_F(ItemDestroyTest, AnIngredientLeavesOnlyFromTheLastSquareOfItsPath) {
  Build(1, 3);
  Item* high = Put(0, 0, ItemsTypes::INGREDIENT, -1);
  Item* low = Put(0, 2, ItemsTypes::INGREDIENT, -1);
  // The end of a path is a square with no next one. Here that is row 2, while row 0 still leads
  // on.
  ASSERT_NE(At(0, 0)->nextSquare, nullptr);
  ASSERT_EQ(At(0, 2)->nextSquare, nullptr);
  Item* bomb = Put(0, 1, ItemsTypes::PACKAGE, 0);
  // Both ingredients get the same call with the same cause, so only their squares can explain the
  // different results.
  high->DestroyItem(true, true, bomb, false);
  low->DestroyItem(true, true, bomb, false);
  Frames(3);
  EXPECT_FALSE(Pooled(high));
  EXPECT_FALSE(high->destroying);
  EXPECT_TRUE(Pooled(low));
}

TEST_F(ItemDestroyTest, AQuietRemovalGivesNoScoreAndNoCount) {
  Build(2, 1);
  Item* piece = Put(0, 0, ItemsTypes::MULTICOLOR, 0);
  piece->SmoothDestroy();
  // The piece keeps its square at 0.4 s and has left it by 0.6 s, so the removal takes about half
  // a second.
  world.Step(0.4);
  EXPECT_EQ(At(0, 0)->GetItem(), piece);
  world.Step(0.2);
  EXPECT_EQ(At(0, 0)->GetItem(), nullptr);
  EXPECT_TRUE(Pooled(piece));
  EXPECT_EQ(LevelManager::Score, 0) << "a smooth destroy scores nothing";
  EXPECT_TRUE(Audio::TakePlayed().empty());
}

TEST_F(ItemDestroyTest, DuringThePreWinPhaseOnlyFourPendingBonusesAreMade) {
  Build(6, 1);
  lm->GameStatus = GameState::PreWinAnimations;
  for (int col = 0; col < 6; ++col) {
    // Colours run 0 to 4 and start again at 0, which keeps equal colours apart.
    Item* piece = Put(col, 0, ItemsTypes::NONE, col % 5);
    piece->SetNextType(ItemsTypes::HORIZONTAL_STRIPED);
    piece->DestroyItem(false, true, nullptr, false);
    // Lets one destruction finish before the next begins, so the bonuses are counted in column
    // order.
    Frames(2);
  }
  Frames(3);
  for (int col = 0; col < 6; ++col) {
    SCOPED_TRACE(col);
    Item* now = At(col, 0)->GetItem();
    // Columns 0 to 3 turn into striped pieces in their old colours. Columns 4 and 5 had the same
    // pending kind but are simply left empty.
    if (col < 4) {
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(now->currentType, ItemsTypes::HORIZONTAL_STRIPED);
      EXPECT_EQ(now->color(), col % 5);
    } else {
      EXPECT_EQ(now, nullptr);
    }
  }
  // The count goes up for the two refused bonuses as well, so it reads 6, not 4. It is static and
  // outlives a level, which is why preparing a game has to reset it.
  EXPECT_EQ(ItemBehaviour::finishBonusCounter, 6);
  lm->PrepareGame();  // no level to load here; the count starts again all the same
  EXPECT_EQ(ItemBehaviour::finishBonusCounter, 0) << "a new level starts the count again";
}

// ---- Kind change ----------------------------------------------------------------------------

class ItemChangeTypeTest : public ItemBoardTest {};

TEST_F(ItemChangeTypeTest, EveryKindReplacesThePieceOnItsSquare) {
  Build(2, 2);
  for (ItemsTypes kind : {ItemsTypes::MULTICOLOR, ItemsTypes::MARMALADE, ItemsTypes::PACKAGE,
                          ItemsTypes::VERTICAL_STRIPED, ItemsTypes::HORIZONTAL_STRIPED,
                          ItemsTypes::INGREDIENT, ItemsTypes::SPIRAL, ItemsTypes::TimeBomb}) {
    SCOPED_TRACE(ToString(kind));
    Item* old = Put(1, 1, ItemsTypes::NONE, 3);
    // This only records the kind; ChangeType carries it out.
    old->SetNextType(kind);
    Ref<Item> reported;
    bool called = false;
    old->ChangeType(
        [&](Item* made) {
          called = true;
          reported = made;
        },
        true, false);
    // The callback has run by the time ChangeType returns, so the new piece can be used right
    // away.
    ASSERT_TRUE(called);
    Item* made = At(1, 1)->GetItem();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(reported, made);
    // A kind change does not alter the piece. Another object takes over the square, so pointers to
    // the old piece must not be used for the new one.
    EXPECT_NE(made, old);
    EXPECT_EQ(made->currentType, kind);
    EXPECT_EQ(made->debugType, kind);
    EXPECT_EQ(made->square, At(1, 1));
    EXPECT_TRUE(made->dontDestroyForThisCombine);
    EXPECT_EQ(Vec2(made->transform().position()), Vec2(At(1, 1)->transform().position()));
    // The colour carries over only to kinds that match by colour. The multicolour, the ingredient
    // and the spiral are not combinable and are left out.
    if (made->Combinable && made->colorableComponent) {
      EXPECT_EQ(made->color(), 3);
    }
    EXPECT_TRUE(Pooled(old));
    // The pending kind is cleared with the old piece, or it would change again at its next use.
    EXPECT_EQ(old->NextType(), ItemsTypes::NONE);
    // Clears the square by hand, so the next kind starts from an empty one.
    made->gameObject()->SetActive(false);
    At(1, 1)->item = nullptr;
  }
  // Collected over the whole loop: a single destroy sound among the clips would show that a change
  // had run as a destruction.
  const auto clips = Audio::TakePlayed();
  EXPECT_FALSE(clips.empty());
  EXPECT_TRUE(std::all_of(clips.begin(), clips.end(),
                          [](const std::string& c) { return c == Item::kAppearBonusClip; }));
}

TEST_F(ItemChangeTypeTest, NothingPendingChangesNothingAndThePreparedBoardIsQuiet) {
  Build(1, 1);
  Item* piece = Put(0, 0, ItemsTypes::NONE, 1);
  bool called = false;
  // With no kind pending the callback is not run, so a caller can't count on it.
  piece->ChangeType([&](Item*) { called = true; }, false, true);
  EXPECT_FALSE(called);
  EXPECT_EQ(At(0, 0)->GetItem(), piece);
  EXPECT_FALSE(Pooled(piece));

  // While the game is being prepared the same change happens without a sound.
  lm->GameStatus = GameState::PrepareGame;
  piece->SetType(ItemsTypes::PACKAGE, false);
  EXPECT_EQ(At(0, 0)->GetItem()->currentType, ItemsTypes::PACKAGE);
  EXPECT_TRUE(Audio::TakePlayed().empty());
}

TEST_F(ItemChangeTypeTest, APieceBeingDestroyedLeavesTheNewPieceAndStillGoes) {
  Build(3, 1);
  Item* old = Put(1, 0, ItemsTypes::NONE, 2);
  // Set by hand to stand for a destruction already under way when the change comes.
  old->destroying = true;
  old->SetNextType(ItemsTypes::PACKAGE);
  old->ChangeType(nullptr, true, true);
  Item* made = At(1, 0)->GetItem();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->currentType, ItemsTypes::PACKAGE);
  EXPECT_FALSE(Pooled(old)) << "its destruction finishes first";
  // The old piece finishes after its square has gone to the new one. It must return to the pool
  // without clearing a square that is no longer its own.
  old->DestroyBehaviour();
  EXPECT_TRUE(Pooled(old));
  EXPECT_EQ(At(1, 0)->GetItem(), made);
}

TEST_F(ItemChangeTypeTest, PendingKindsOfTheFieldChangeTogetherWhilePlaying) {
  Build(3, 1);
  Item* a = Put(0, 0, ItemsTypes::NONE, 0);
  Put(1, 0, ItemsTypes::NONE, 1);
  Item* c = Put(2, 0, ItemsTypes::NONE, 2);
  a->SetNextType(ItemsTypes::VERTICAL_STRIPED);
  c->SetNextType(ItemsTypes::MARMALADE);
  // Called on one piece, yet the third changes too: the call covers the field. The middle piece
  // has nothing pending and stays simple.
  a->CheckAndChangeTypes();
  EXPECT_EQ(At(0, 0)->GetItem()->currentType, ItemsTypes::VERTICAL_STRIPED);
  EXPECT_EQ(At(1, 0)->GetItem()->currentType, ItemsTypes::NONE);
  EXPECT_EQ(At(2, 0)->GetItem()->currentType, ItemsTypes::MARMALADE);
}

// ---- Time bonus markers ---------------------------------------------------------------------

class ItemPlusTimeTest : public ItemBoardTest {
 protected:
  /// Markers attached in `draws` draws on one piece, each removed again at once.
  int Draws(Item* piece, int draws) {
    // Each marker is removed before the next draw, so the limit on markers per field is not
    // reached and the result reflects the odds alone.
    int made = 0;
    for (int i = 0; i < draws; ++i) {
      piece->CheckPlusFive();
      if (SceneObject* marker = piece->plusTimeObj.get()) {
        ++made;
        marker->SetActive(false);
        Destroy(marker);
        piece->plusTimeObj.reset();
      }
    }
    return made;
  }
};

TEST_F(ItemPlusTimeTest, OneInFiveWhilePreparingOneInThirtyInPlayNoneOnMoveLevels) {
  Build(2, 1);
  Item* piece = Put(0, 0, ItemsTypes::NONE, 0);
  Item* bonus = Put(1, 0, ItemsTypes::PACKAGE, 0);
  EXPECT_EQ(Draws(piece, 300), 0) << "a level limited by moves";
  level->limitType = LIMIT::TIME;
  lm->GameStatus = GameState::PrepareGame;
  // One in five of 1500 draws is 300 on average, with a standard deviation of about 15, so the
  // bounds of 220 and 380 leave ample room for chance.
  const int prepare = Draws(piece, 1500);
  EXPECT_GT(prepare, 220);
  EXPECT_LT(prepare, 380);
  lm->GameStatus = GameState::Playing;
  // One in thirty of 1500 draws gives about 50, with a standard deviation near 7. The range stays
  // well below the one for preparing, so mixed-up odds would fail.
  const int play = Draws(piece, 1500);
  EXPECT_GT(play, 25);
  EXPECT_LT(play, 80);
  EXPECT_EQ(Draws(bonus, 300), 0) << "only simple pieces";
}

TEST_F(ItemPlusTimeTest, AFieldCarriesNoMoreMarkersThanTheSpawnAmount) {
  Build(8, 1);
  level->limitType = LIMIT::TIME;
  lm->GameStatus = GameState::PrepareGame;
  std::vector<Item*> pieces;
  for (int col = 0; col < 8; ++col) pieces.push_back(Put(col, 0, ItemsTypes::NONE, col % 5));
  // Up to 40 tries for each of eight pieces at one in five would mark nearly all of them. Only the
  // limit can keep the number down.
  for (int round = 0; round < 40; ++round)
    for (Item* p : pieces)
      if (!p->plusTimeObj) p->CheckPlusFive();
  const auto carried =
      std::count_if(pieces.begin(), pieces.end(), [](Item* p) { return bool(p->plusTimeObj); });
  // The limit is the simple piece's own spawn amount, which is 3 in the shipped template.
  EXPECT_EQ(carried, pieces[0]->SpawnAmount.SpawnAmount);

  // Destroying a carrier lets the marker go where the piece was.
  Item* carrier =
      *std::find_if(pieces.begin(), pieces.end(), [](Item* p) { return bool(p->plusTimeObj); });
  // Kept apart from the piece, because the destruction clears the piece's own reference.
  Ref<SceneObject> marker = carrier->plusTimeObj;
  lm->GameStatus = GameState::Playing;
  carrier->DestroyItem(false, true, nullptr, false);
  ASSERT_TRUE(marker);
  // Detached from the piece, the marker does not go to the pool with it. It lives on by itself and
  // is gone within 1.1 s.
  EXPECT_EQ(marker->parent(), nullptr);
  EXPECT_EQ(carrier->plusTimeObj, nullptr);
  world.Step(1.1);
  EXPECT_FALSE(marker);
}

// ---- Pool reuse -----------------------------------------------------------------------------

class ItemPoolTest : public ItemBoardTest {
 protected:
  // The constructor runs before SetUp, so the values are in place when the fixture is set up. With
  // one copy and no growth, the next request must return the same object.
  ItemPoolTest() {
    poolCopies = 1;
    poolExpands = false;
  }
};

TEST_F(ItemPoolTest, APieceTakenAgainStartsClean) {
  Build(2, 1);
  Item* piece = Put(0, 0, ItemsTypes::NONE, 1);
  // A child of the piece, used below both as its marmalade target and as its time marker.
  Ref<SceneObject> marker = world.CreateObject("marker", piece->gameObject());
  SpriteRenderer* visual = piece->GetSpriteRenderer();
  ASSERT_NE(visual, nullptr);
  // Everything a use may leave behind.
  piece->needFall = true;
  piece->dontDestroyForThisCombine = true;
  piece->dontDestroyOnThisMove = true;
  piece->SetNextType(ItemsTypes::PACKAGE);
  piece->destroying = piece->destroyNext = piece->destroyRoutineStarted = true;
  piece->falling = true;
  piece->fallingID = 1;
  piece->dragThis = piece->tutorialItem = piece->tutorialUsableItem = true;
  piece->globalExplEffect = piece->animationFinished = true;
  // The piece refers to itself here, which is enough to show that the references are cleared.
  piece->switchItem = piece->explodedItem = piece;
  piece->neighborSquare = piece->previousSquare = At(1, 0);
  piece->marmaladeTarget = marker.get();
  piece->plusTimeObj = marker.get();
  piece->SetExplodable(false);
  // A newly made piece is drawn on the mask layer, so the pool must also undo the change of
  // sorting layer.
  piece->SetJustCreatedItem(true);
  EXPECT_EQ(visual->sortingLayerName, "Item mask");
  piece->HideSprites(true);
  piece->itemAnimTransform->localScale = {2, 2, 1};
  piece->itemAnimTransform->localPosition = {0.3f, 0.1f, 0};
  piece->anim->SetEnabled(false);
  piece->orderInSequence = 9;
  // A static reference, which would otherwise go on naming a piece that lies in the pool.
  Item::usedItem = piece;
  ObjectPooler::Instance->PutBack(piece->gameObject());
  // Checked before the piece is taken again: putting it back must already free its square.
  EXPECT_EQ(At(0, 0)->GetItem(), nullptr) << "no square names a pooled piece";

  SceneObject* again = ObjectPooler::Instance->GetPooledObject("Item");
  // The checks below mean something only if this is the very object that was changed above.
  ASSERT_EQ(again, piece->gameObject()) << "the only copy comes back";
  EXPECT_EQ(piece->square, nullptr);
  EXPECT_EQ(piece->previousSquare, nullptr);
  EXPECT_EQ(piece->neighborSquare, nullptr);
  EXPECT_EQ(piece->switchItem, nullptr);
  EXPECT_EQ(piece->explodedItem, nullptr);
  EXPECT_EQ(piece->marmaladeTarget, nullptr);
  EXPECT_EQ(piece->plusTimeObj, nullptr);
  EXPECT_FALSE(piece->needFall || piece->dontDestroyForThisCombine || piece->dontDestroyOnThisMove);
  EXPECT_FALSE(piece->destroying || piece->destroyNext || piece->destroyRoutineStarted);
  EXPECT_FALSE(piece->falling || piece->dragThis || piece->tutorialItem ||
               piece->tutorialUsableItem || piece->globalExplEffect || piece->animationFinished);
  EXPECT_EQ(piece->fallingID, 0);
  EXPECT_EQ(piece->orderInSequence, 0);
  EXPECT_EQ(piece->NextType(), ItemsTypes::NONE);
  // Explodable goes back to true, not to false like the flags above.
  EXPECT_TRUE(piece->Explodable());
  EXPECT_FALSE(piece->JustCreatedItem());
  EXPECT_EQ(visual->sortingLayerName, "Item");
  EXPECT_EQ(visual->maskInteraction, SpriteMaskInteraction::VisibleInsideMask)
      << "the template's value";
  EXPECT_TRUE(visual->enabled());
  // Compared with the defaults the piece itself holds, so a template with another scale or offset
  // would still pass.
  EXPECT_EQ(piece->itemAnimTransform->localScale, piece->defaultTransformScale);
  EXPECT_EQ(piece->itemAnimTransform->localPosition, piece->defaultTransformPosition);
  EXPECT_TRUE(piece->anim->enabled());
  EXPECT_EQ(Item::usedItem, nullptr);
  // The marker is removed by the next frame, not at the moment the piece is handed back.
  Frames(1);
  EXPECT_FALSE(marker) << "the old marker went with the old use";

  // The only copy is in use and the pool may not grow: no piece, and a trace says why.
  EXPECT_EQ(At(1, 0)->GenItem(false, ItemsTypes::NONE, 0, nullptr), nullptr);
  // Stops the test before the last trace is read from an empty list.
  ASSERT_FALSE(traces.empty());
  EXPECT_EQ(traces.back(), "there is no NONE in pool");
  EXPECT_EQ(At(1, 0)->GetItem(), nullptr);

  // The piece also works again: destroyed, it counts once more.
  piece->square = At(0, 0);
  // Both directions are linked by hand, because the piece came straight from the pool and was not
  // placed by a square.
  At(0, 0)->item = piece;
  // A flag left from the first use would make this call do nothing, as it does for a piece already
  // destroyed.
  piece->DestroyItem(false, true, nullptr, false);
  Frames(3);
  EXPECT_EQ(LevelManager::Score, 10);
  EXPECT_TRUE(Pooled(piece));
}

}  // namespace
}  // namespace cascade
