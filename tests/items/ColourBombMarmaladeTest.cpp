// The multicolour and marmalade pieces: every pair they take from a swap, the two-multicolour
// sweep, the flights and their targets, and the state a pooled piece must not carry over.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/GameBlocker.h"
#include "core/WaitWhileDestroying.h"
#include "items/ItemMarmalade.h"
#include "items/ItemMulticolor.h"
#include "items/ItemTestBoard.h"
#include "items/Lightning.h"
#include "items/MarmaladeFly.h"
#include "targets/TargetCounter.h"

namespace cascade::test {

class BonusPairTest : public ItemBoardTest {
 protected:
  /// One row, so nothing falls and no line forms once pieces go: `row` holds one character per
  /// cell, '0'..'4' a simple piece of that colour, '.' none.
  void Row(const std::string& row) {
    Build(static_cast<int>(row.size()), 1);
    for (int col = 0; col < static_cast<int>(row.size()); ++col)
      if (row[col] != '.') Put(col, 0, ItemsTypes::NONE, row[col] - '0');
  }
  /// Replaces the piece on (col, 0).
  Item* Replace(int col, ItemsTypes type, int32_t color) {
    if (Item* old = At(col, 0)->GetItem()) {
      At(col, 0)->SetItem(nullptr);
      ObjectPooler::Instance->PutBack(old->gameObject());
    }
    return Put(col, 0, type, color);
  }
  Item* Piece(int col) const { return At(col, 0)->GetItem(); }
  /// Off the board: destroyed or back in the pool.
  static bool Gone(const Ref<Item>& item) {
    return !item || !item->gameObject()->activeInHierarchy();
  }
  int Count(int32_t color) const {
    int n = 0;
    for (Item* p : field->GetItems()) n += p->color() == color && !p->destroying;
    return n;
  }
  /// The kept swap as the swap routine hands it over: the fall blocker of a bonus pair without
  /// a multicolour piece, the dragged piece's combination, then the blocker's release.
  void Swap(Item* dragged, Item* other) {
    lm->lastDraggedItem = dragged;
    lm->lastSwitchedItem = other;
    swapBlocker = dragged->BonusesAnimation(dragged, other);
    world.Frame(kDt);
    dragged->Check(dragged, other);
    Item::ReleaseSwapBlocker(swapBlocker.get(), dragged, other);
  }
  Ref<GameBlocker> swapBlocker;
  /// Steps until the turn is over and nothing is destroying, at most `seconds`.
  bool Settle(double seconds) {
    for (double t = 0; t < seconds; t += kDt) {
      world.Frame(kDt);
      bool busy = lm->findMatchesStarted || lm->StopFall();
      for (Item* p : field->GetItems()) busy = busy || p->destroying;
      if (!busy && t > 0.1) return true;
    }
    return false;
  }
  /// A target counting the red pieces destroyed.
  std::shared_ptr<TargetCounter> CountRed() {
    TargetContainer collect;
    collect.name = "CollectItems";
    auto counter =
        std::make_shared<TargetCounter>("", 100, std::vector<SpriteObject>{{"item_red", true}}, -1,
                                        collect, false, TargetObject{}, level.get());
    counter->extraObject = "item_red";
    counter->extraObjects = {"item_red"};
    level->TargetCounters = {counter};
    return counter;
  }
};

// ---- Multicolour pairs ----------------------------------------------------------------------

TEST_F(BonusPairTest, AMulticolourPairTakesThePartnersColourAndTheBoardComesToRest) {
  struct Case {
    ItemsTypes partner;
    bool dragMulticolor;  ///< otherwise the partner is dragged and forwards the pair
  };
  const Case cases[] = {
      {ItemsTypes::NONE, true},
      {ItemsTypes::VERTICAL_STRIPED, true},
      // Vertical: on one row a horizontal partner's own line takes the pieces before they turn.
      {ItemsTypes::VERTICAL_STRIPED, false},
      {ItemsTypes::PACKAGE, true},
      {ItemsTypes::PACKAGE, false},
      {ItemsTypes::MARMALADE, true},
      {ItemsTypes::MARMALADE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.partner)) + (c.dragMulticolor ? " dragged onto" : " onto"));
    TearDown();
    SetUp();
    Row("..1020103");
    Item* multi = Replace(0, ItemsTypes::MULTICOLOR, 0);
    Item* partner = Replace(1, c.partner, 0);
    Ref<Item> keepMulti(multi);
    c.dragMulticolor ? Swap(multi, partner) : Swap(partner, multi);
    EXPECT_FALSE(swapBlocker) << "a pair with a multicolour piece holds no falls";
    world.Step(0.3, kDt);
    if (c.partner != ItemsTypes::NONE) {
      // The simple pieces of the partner's colour have become its kind meanwhile.
      for (int col : {3, 5, 7}) {
        const Item* p = Piece(col);
        ASSERT_NE(p, nullptr) << col;
        if (IsStriped(c.partner))
          EXPECT_TRUE(IsStriped(p->currentType)) << col;
        else
          EXPECT_EQ(p->currentType, c.partner) << col;
      }
    }
    world.Step(0.25, kDt);
    if (c.partner == ItemsTypes::MARMALADE) {
      for (int col : {3, 5, 7})
        EXPECT_FALSE(Piece(col)->destroying) << "new marmalade pieces stay, col " << col;
    }
    EXPECT_TRUE(Settle(20));
    EXPECT_TRUE(Gone(keepMulti)) << "the multicolour piece has left";
    if (c.partner != ItemsTypes::MARMALADE) {
      EXPECT_EQ(Count(0), 0) << "no piece of colour 0 left";
    }
  }
}

TEST_F(BonusPairTest, APlainPartnerTakesItsColourTwoPiecesAStepAndScoresEachOnce) {
  Row("..1020103");
  Item* multi = Replace(0, ItemsTypes::MULTICOLOR, 0);
  Item* partner = Replace(1, ItemsTypes::NONE, 0);
  Ref<Item> keepMulti(multi), first(partner), second(Piece(3)), third(Piece(5));
  auto taken = [](const Ref<Item>& p) { return Gone(p) || p->destroying; };
  Swap(multi, partner);
  // Four red pieces: two at once, two 0.2 s later.
  EXPECT_TRUE(taken(first) && taken(second));
  EXPECT_FALSE(taken(third));
  world.Step(0.21, kDt);
  EXPECT_TRUE(taken(third));
  EXPECT_GE(world.FindObjectsOfType<Lightning>().size(), 3u) << "a bolt to each piece taken";
  EXPECT_TRUE(Settle(5));
  EXPECT_TRUE(Gone(keepMulti));
  EXPECT_EQ(LevelManager::Score, 40) << "four red pieces, the multicolour piece scores nothing";
  EXPECT_EQ(Count(1) + Count(2) + Count(3), 4) << "other colours stay";
}

TEST_F(BonusPairTest, TheRescueOfStuckPiecesNeitherRepeatsNorRescoresAWipe) {
  // Eight red pieces take well over the rescue's second.
  Row("..0101010101010103");
  Item* multi = Replace(0, ItemsTypes::MULTICOLOR, 0);
  Item* partner = Replace(1, ItemsTypes::NONE, 0);
  Ref<Item> keepMulti(multi);
  Swap(multi, partner);
  world.Step(WaitWhileDestroying::kRescueSeconds + 0.3, kDt);
  EXPECT_TRUE(!Gone(keepMulti) && keepMulti->destroying) << "the wipe is still under way";
  EXPECT_TRUE(Settle(6));
  EXPECT_TRUE(Gone(keepMulti));
  EXPECT_EQ(Count(1), 7) << "no second colour wiped";
  EXPECT_EQ(Count(3), 1);
  EXPECT_EQ(LevelManager::Score, 90) << "nine red pieces, each scored once";
}

TEST_F(BonusPairTest, ADestroyedMulticolourTakesTheHittersColourElseNeverTheLastColour) {
  Row("..1020103");
  Item* multi = Replace(0, ItemsTypes::MULTICOLOR, 0);
  // Vertical, so that on one row its own line takes nothing else.
  Item* striped = Replace(1, ItemsTypes::VERTICAL_STRIPED, 2);
  multi->DestroyItem(false, true, striped, false);
  EXPECT_TRUE(Settle(5));
  EXPECT_EQ(Count(2), 0);
  EXPECT_EQ(Count(0), 3);

  // Without a hitter the colour is drawn, and the level's last colour is never drawn.
  level->colorLimit = 2;
  for (int i = 0; i < 6; ++i) {
    TearDown();
    SetUp();
    level->colorLimit = 2;
    Row(".0101");
    Replace(0, ItemsTypes::MULTICOLOR, 0)->DestroyItem(false, true, nullptr, false);
    EXPECT_TRUE(Settle(5));
    EXPECT_EQ(Count(0), 0);
    EXPECT_EQ(Count(1), 2);
  }
}

TEST_F(BonusPairTest, AMulticolourOnJellySpreadsItToEverySquareItReaches) {
  Row("..1020103");
  Item* multi = Replace(0, ItemsTypes::MULTICOLOR, 0);
  Item* partner = Replace(1, ItemsTypes::PACKAGE, 0);
  At(1, 0)->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
  Swap(multi, partner);
  world.Step(0.3, kDt);
  for (int col : {3, 5, 7}) EXPECT_EQ(At(col, 0)->type, SquareTypes::JellyBlock) << col;
  EXPECT_NE(At(2, 0)->type, SquareTypes::JellyBlock);
  Settle(10);

  // The pool hands the piece out again without the jelly of its last use.
  auto* again = static_cast<ItemMulticolor*>(Put(2, 0, ItemsTypes::MULTICOLOR, 0));
  EXPECT_FALSE(again->jellySpread);
  EXPECT_FALSE(again->EffectRunning());
}

// ---- The two-multicolour sweep --------------------------------------------------------------

TEST_F(BonusPairTest, TwoMulticoloursSweepEveryColumnAndCountEachPieceOnce) {
  for (const bool destroyAtOnce : {false, true}) {
    SCOPED_TRACE(destroyAtOnce ? "pieces taken by the lightning" : "pieces taken column by column");
    TearDown();
    SetUp();
    auto red = CountRed();
    lm->AdditionalSettings.MulticolorSpreadJellyOnlyUnder = destroyAtOnce;
    lm->AdditionalSettings.DoubleMulticolorDestroySolid = true;
    Row("..0102013");
    Item* a = Replace(0, ItemsTypes::MULTICOLOR, 0);
    Item* b = Replace(1, ItemsTypes::MULTICOLOR, 0);
    Item* marmalade = Replace(3, ItemsTypes::MARMALADE, 1);
    At(8, 0)->SetType(SquareTypes::SolidBlock, 1, SquareTypes::NONE, 1);
    Ref<Item> keepA(a), keepB(b), keepMarmalade(marmalade);
    Swap(a, b);
    EXPECT_TRUE(Settle(10));
    EXPECT_TRUE(Gone(keepA) && Gone(keepB) && Gone(keepMarmalade));
    EXPECT_TRUE(field->GetItems().empty()) << "the sweep clears the field";
    world.Step(3, kDt);  // the counted pieces fly to their counter
    EXPECT_EQ(100 - red->count, 3) << "three red pieces, each counted once";
    EXPECT_NE(At(8, 0)->type, SquareTypes::SolidBlock) << "the solid block took its hit";
    for (MarmaladeFly* f : world.FindObjectsOfType<MarmaladeFly>())
      EXPECT_FALSE(f->Flying()) << "a marmalade piece taken by the sweep launches nothing";
  }
}

// ---- Marmalade ------------------------------------------------------------------------------

TEST_F(BonusPairTest, MarmaladePairs) {
  struct Case {
    ItemsTypes partner;
    bool dragMarmalade;
    int taken;        ///< pieces the flights take besides the pair
    int conversions;  ///< targets turned into the partner's kind first
  };
  const Case cases[] = {
      {ItemsTypes::NONE, true, 0, 0},
      {ItemsTypes::VERTICAL_STRIPED, true, 3, 3},
      // Vertical: on one row a horizontal partner's own line leaves the flights nothing to turn.
      {ItemsTypes::VERTICAL_STRIPED, false, 3, 3},
      {ItemsTypes::PACKAGE, false, 3, 3},
      {ItemsTypes::MARMALADE, true, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.partner)) + (c.dragMarmalade ? " dragged onto" : " onto"));
    TearDown();
    SetUp();
    Row("..102010324");
    Item* marmalade = Replace(0, ItemsTypes::MARMALADE, 0);
    Item* partner = Replace(1, c.partner, 1);
    Ref<Item> keepMarmalade(marmalade), keepPartner(partner);
    Audio::TakePlayed();
    c.dragMarmalade ? Swap(marmalade, partner) : Swap(partner, marmalade);
    EXPECT_TRUE(Settle(10));
    EXPECT_FALSE(swapBlocker) << "the swap's fall blocker is gone";
    const int before = 9;
    int conversions = 0;
    for (const std::string& clip : Audio::TakePlayed())
      conversions += clip == Item::kAppearBonusClip;
    if (c.partner == ItemsTypes::NONE) {
      EXPECT_TRUE(!Gone(keepMarmalade) && !Gone(keepPartner)) << "no combination";
      EXPECT_EQ(static_cast<int>(field->GetItems().size()), before + 2);
      continue;
    }
    EXPECT_TRUE(Gone(keepMarmalade)) << "the marmalade piece leaves after its flights";
    EXPECT_TRUE(Gone(keepPartner));
    // Striped and package pieces made by the flights go off and may take more with them.
    if (c.conversions == 0) {
      EXPECT_EQ(static_cast<int>(field->GetItems().size()), before - c.taken);
    } else {
      EXPECT_LE(static_cast<int>(field->GetItems().size()), before - c.taken);
    }
    EXPECT_EQ(conversions, c.conversions);
  }
}

TEST_F(BonusPairTest, FlightsNeverShareATargetAndSkipOneMarkedByAnother) {
  Row("..1234");
  Item* marmalade = Replace(0, ItemsTypes::MARMALADE, 0);
  Ref<Item> keep(marmalade);
  // Another flight in the air has already chosen the piece at column 1.
  Item* marked = Replace(1, ItemsTypes::NONE, 0);
  SceneObject* other = world.CreateObject("another flight");
  marked->SetMarmaladeTarget(other);
  marmalade->DestroyItem(false, true, nullptr, false);
  auto flights = static_cast<ItemMarmalade*>(marmalade)->marmalades;
  ASSERT_EQ(flights.size(), 3u);
  std::set<Item*> chosen;
  for (double t = 0; t < 1.2 && chosen.size() < 3; t += kDt) {
    world.Frame(kDt);
    chosen.clear();
    for (const Ref<MarmaladeFly>& f : flights)
      if (f && f->TargetItem()) {
        Item* p = f->TargetItem()->GetItem();
        EXPECT_NE(p, marked) << "a marked piece is skipped";
        chosen.insert(p);
      }
  }
  EXPECT_EQ(chosen.size(), 3u) << "three flights, three different targets";
  EXPECT_TRUE(Settle(5));
  EXPECT_TRUE(Gone(keep));
  EXPECT_TRUE(Piece(1) == marked && !marked->destroying);
  EXPECT_EQ(field->GetItems().size(), 2u) << "of the four other pieces, three were hit";
}

TEST_F(BonusPairTest, AFlightWithoutATargetLandsAndTheMarmaladeLeaves) {
  Row("...0");  // one piece for three flights
  Item* marmalade = Replace(0, ItemsTypes::MARMALADE, 1);
  Ref<Item> keep(marmalade);
  marmalade->DestroyItem(false, true, nullptr, false);
  EXPECT_TRUE(Settle(4)) << "no flight hovers for ever";
  EXPECT_TRUE(Gone(keep)) << "the last flight has landed";
  EXPECT_TRUE(field->GetItems().empty());
  for (MarmaladeFly* f : world.FindObjectsOfType<MarmaladeFly>()) EXPECT_FALSE(f->Flying());
}

TEST_F(BonusPairTest, LevelGivenTargetsComeFirstAndDoNotOutliveTheirUse) {
  Row("..123401");
  Item* marmalade = Replace(0, ItemsTypes::MARMALADE, 0);
  ItemForEditor placed;
  placed.ItemType = ItemsTypes::MARMALADE;
  placed.TargetMarmaladePositions = {{6, 0}, {7, 0}, {5, 0}};
  marmalade->itemForEditor = placed;
  Ref<Item> six(Piece(6)), seven(Piece(7)), five(Piece(5));
  marmalade->DestroyItem(false, true, nullptr, false);
  EXPECT_TRUE(Settle(5));
  EXPECT_TRUE(Gone(six) && Gone(seven) && Gone(five)) << "the level's positions were hit";
  EXPECT_EQ(field->GetItems().size(), 3u);

  // The same pooled piece made during play aims where the search says, not at old positions.
  auto* again = static_cast<ItemMarmalade*>(Put(0, 0, ItemsTypes::MARMALADE, 0));
  EXPECT_EQ(again, marmalade);
  EXPECT_FALSE(again->destroyStarted || again->noMarmaladeLaunch);
  for (const Ref<MarmaladeFly>& f : again->marmalades) {
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->gameObject()->activeSelf()) << "every flight is back on its piece";
    EXPECT_TRUE(f->targets.empty());
    EXPECT_EQ(f->TargetItem(), nullptr);
  }
}

}  // namespace cascade::test

namespace cascade::test {

TEST_F(BonusPairTest, TheTurnEndsOnlyAfterTheLastFlightHasLanded) {
  Row(".1234");
  Item* marmalade = Replace(0, ItemsTypes::MARMALADE, 0);
  auto* m = static_cast<ItemMarmalade*>(marmalade);
  bool flyingAtTurnEnd = false, ended = false;
  auto token = LevelManager::OnTurnEnd.Subscribe([&] {
    ended = true;
    for (const Ref<MarmaladeFly>& f : m->marmalades) flyingAtTurnEnd |= f && f->Flying();
  });
  marmalade->DestroyItem(false, true, nullptr, false);
  world.Step(4, kDt);
  LevelManager::OnTurnEnd.Unsubscribe(token);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(flyingAtTurnEnd);
}

}  // namespace cascade::test
