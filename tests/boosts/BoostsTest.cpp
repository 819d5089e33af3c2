// Boost stock, buttons, purchase and the boosts' effects on a small placed board.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "boosts/BoostAnimation.h"
#include "boosts/BoostIcon.h"
#include "boosts/BoostShop.h"
#include "economy/InitScript.h"
#include "items/ItemTestBoard.h"
#include "platform/UI.h"

namespace cascade::test {
namespace {

/// Remembers what reached the store, so a test can see what was saved at a given moment.
class RecordingStore : public PrefsStore {
 public:
  std::map<std::string, PrefValue, std::less<>> saved;
  bool LoadAll(std::map<std::string, PrefValue, std::less<>>& out, std::string&) override {
    out = saved;
    return true;
  }
  bool SaveBatch(const PrefsBatch& batch, std::string&) override {
    // A change without a value is skipped, so a key that was saved once stays in `saved`.
    for (const auto& [key, value] : batch.changes)
      if (value) saved[key] = *value;
    return true;
  }
  std::string Describe() const override { return "recording store"; }
  // Gives -1 for a key that was not saved, which a test can tell apart from a saved 0. The value
  // must have been stored as an int32_t, otherwise std::get throws.
  int32_t Int(const std::string& key) const {
    auto it = saved.find(key);
    return it == saved.end() ? -1 : std::get<int32_t>(it->second);
  }
};

// Puts buttons and pieces on the fixture's level by hand. Stock goes straight into PlayerPrefs
// under the boost's name and is read back through InitScript::GetBoost, so a test sees what was
// really spent.
class BoostsTest : public ItemBoardTest {
 protected:
  /// A button of `type` with its lock, indicator, buy mark, badge and tick.
  BoostIcon* Button(BoostType type) {
    SceneObject* o = world.CreateObject(ToString(type));
    // The five children exist before the component is added. Plus, Counter and Check are wired by
    // hand below; Lock and Indicator are left for the component to find.
    for (const char* child : {"Lock", "Indicator", "Plus", "Counter", "Check"})
      world.CreateObject(child, o);
    auto* b = o->AddComponent<BoostIcon>();
    b->type = type;
    b->plus = o->Find("Plus");
    b->counter = o->Find("Counter");
    b->check = o->Find("Check");
    b->boostCount = o->Find("Counter")->AddComponent<UIText>();
    return b;
  }
  /// The fixture has no empty icon: none reads as a null boost.
  BoostType ActiveKind() const {
    return lm->ActivatedBoost() ? lm->ActivatedBoost()->type : BoostType::None;
  }
  /// A 3 x 3 board with a colour bomb in a corner, tapped in the centre with `kind` active.
  /// Returns how many pieces the effect destroyed.
  int TapTheCentre(BoostType kind) {
    Build(3, 3);
    Item* pieces[3][3];
    // Colours come from (col + 2 * row) % 4: neighbours in a row differ by 1 and in a column by 2,
    // so no two touching plain pieces match and a lost piece is due to the boost. The centre gets
    // (1 + 2) % 4 = 3.
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row)
        pieces[col][row] = col + row == 0 ? Put(0, 0, ItemsTypes::MULTICOLOR)
                                          : Put(col, row, ItemsTypes::NONE, (col + 2 * row) % 4);
    // Two units, so that the 1 expected after the tap means one was spent and not that the stock
    // was cleared.
    Stock(kind, 2);
    BoostIcon* b = Button(kind);
    lm->InGameBoosts = {b};
    lm->SetActivatedBoost(b);
    lm->ApplyTapBoost(pieces[1][1]);
    // Checked before any frame runs: the tap itself blocks dragging, takes the unit and clears the
    // active boost, while the pieces go later.
    EXPECT_TRUE(lm->dragBlocked);
    EXPECT_EQ(InitScript::GetBoost(kind), 1) << "spent on the tap";
    EXPECT_EQ(ActiveKind(), BoostType::None);
    // The effect is followed in three stretches: after 12 frames the centre still stands, by frame
    // 20 the burst exists, and by frame 72 the pieces are gone and the effect object has removed
    // itself.
    Frames(12);
    EXPECT_FALSE(Pooled(pieces[1][1])) << "nothing happens before the impact";
    Frames(8);
    EXPECT_NE(world.Find("Firework"), nullptr) << "the impact bursts";
    EXPECT_EQ(world.Find("CircleExpl") != nullptr, kind == BoostType::ExplodeArea);
    Frames(52);
    // A destroyed piece is recognised by being back in the pool, so the pointers taken at the
    // start can still be asked.
    int gone = 0;
    for (auto& col : pieces)
      for (Item* p : col) gone += Pooled(p) ? 1 : 0;
    EXPECT_FALSE(Pooled(pieces[0][0])) << "the colour bomb is spared";
    EXPECT_TRUE(world.FindObjectsOfType<BoostAnimation>().empty()) << "the effect removes itself";
    return gone;
  }
  static void Stock(BoostType type, int32_t n) { PlayerPrefs::SetInt(ToString(type), n); }
};

TEST_F(BoostsTest, ExtraMovesAndTimeAddTheLevelsOwnLimitAndSpendOneUnitOnlyInPlay) {
  struct Case {
    BoostType button;
    LIMIT limit;
    GameState state;
    // `added` follows the limit type and not the button: ExtraMoves on a timed level gives 30, and
    // ExtraTime on a moves level gives 5. The stock starts at 2, so 1 means spent and 2 means the
    // tutorial use was free.
    int32_t added, stockAfter;
  } cases[] = {
      {BoostType::ExtraMoves, LIMIT::MOVES, GameState::Playing, 5, 1},
      {BoostType::ExtraMoves, LIMIT::TIME, GameState::Playing, 30, 1},
      {BoostType::ExtraTime, LIMIT::MOVES, GameState::Playing, 5, 1},
      {BoostType::ExtraTime, LIMIT::TIME, GameState::Playing, 30, 1},
      {BoostType::ExtraMoves, LIMIT::MOVES, GameState::Tutorial, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.button)) +
                 (c.limit == LIMIT::TIME ? " on time" : " on moves"));
    BoostIcon* b = Button(c.button);
    BoostIcon* other = Button(BoostType::Bomb);
    lm->InGameBoosts = {b, other};
    // Stock and limit are set afresh for each case, so the units and moves of one case do not add
    // up in the next.
    Stock(c.button, 2);
    level->limitType = c.limit;
    level->limit = 10;
    lm->GameStatus = c.state;
    // Setting the active boost is enough to apply it; no tap on the board follows, and the boost
    // is already cleared when the call returns.
    lm->SetActivatedBoost(b);
    EXPECT_EQ(level->limit, 10 + c.added);
    EXPECT_EQ(InitScript::GetBoost(c.button), c.stockAfter);
    EXPECT_EQ(ActiveKind(), BoostType::None) << "acts at once";
    EXPECT_FALSE(other->Locked()) << "nothing stays locked after it";
  }
}

TEST_F(BoostsTest, PreLevelButtonsTickAndUntickTheirCounters) {
  lm->GameStatus = GameState::Map;
  struct Case {
    BoostType type;
    // A pointer to member lets one loop check four different counters of the level manager.
    int32_t LevelManager::*counter;
    int32_t ticked;
  } cases[] = {{BoostType::Packages, &LevelManager::BoostPackage, 2},
               {BoostType::Stripes, &LevelManager::BoostStriped, 2},
               {BoostType::MulticolorCandy, &LevelManager::BoostColorfullBomb, 1},
               {BoostType::Marmalade, &LevelManager::BoostMarmalade, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.type));
    BoostIcon* b = Button(c.type);
    // One unit in stock is enough to tick Packages or Stripes to 2: the counter holds pieces to
    // place, not units to spend.
    Stock(c.type, 1);
    b->ActivateBoost();
    EXPECT_EQ(lm->*c.counter, c.ticked);
    EXPECT_TRUE(b->checkOn);
    EXPECT_TRUE(b->check->activeSelf());
    b->ActivateBoost();
    EXPECT_EQ(lm->*c.counter, 0);
    EXPECT_FALSE(b->checkOn);
    EXPECT_FALSE(b->check->activeSelf());
    EXPECT_EQ(InitScript::GetBoost(c.type), 1) << "ticking spends nothing";
  }
  BoostIcon* stripes = Button(BoostType::Stripes);
  Stock(BoostType::Stripes, 1);
  stripes->ActivateBoost();
  // The counter was 2 after the tick above, so the 0 below comes from InitBoost and not from a
  // second tap.
  stripes->InitBoost();
  EXPECT_EQ(lm->BoostStriped, 0) << "the level-start menu clears every counter";
}

TEST_F(BoostsTest, PreLevelBoostsSpendOneUnitPerKindAndPlaceTheirPieces) {
  Build(4, 4);
  // (c + r) % 4 gives touching pieces different colours, so no ready-made line removes pieces
  // before they are counted.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) Put(c, r, ItemsTypes::NONE, (c + r) % 4);
  for (BoostType t :
       {BoostType::Packages, BoostType::Stripes, BoostType::MulticolorCandy, BoostType::Marmalade})
    Stock(t, 3);
  // These are the counters that ticking the four buttons would leave, set directly so that the
  // test needs no buttons.
  lm->BoostPackage = 2;
  lm->BoostStriped = 2;
  lm->BoostColorfullBomb = 1;
  lm->BoostMarmalade = 1;
  lm->SetPreBoosts();
  Frames(2);
  std::map<ItemsTypes, int> kinds;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (Item* item = At(c, r)->item.get()) {
        ItemsTypes t = item->currentType;
        // A striped piece may come out in either direction, so both are counted under one kind.
        if (t == ItemsTypes::HORIZONTAL_STRIPED) t = ItemsTypes::VERTICAL_STRIPED;
        ++kinds[t];
      }
  EXPECT_EQ(kinds[ItemsTypes::PACKAGE], 2);
  EXPECT_EQ(kinds[ItemsTypes::VERTICAL_STRIPED], 2);
  EXPECT_EQ(kinds[ItemsTypes::MULTICOLOR], 1);
  EXPECT_EQ(kinds[ItemsTypes::MARMALADE], 1);
  // Stock goes from 3 to 2 even for the kinds that placed two pieces: a unit is charged per kind,
  // not per piece.
  for (BoostType t :
       {BoostType::Packages, BoostType::Stripes, BoostType::MulticolorCandy, BoostType::Marmalade})
    EXPECT_EQ(InitScript::GetBoost(t), 2) << ToString(t);
  EXPECT_EQ(lm->BoostPackage + lm->BoostStriped + lm->BoostColorfullBomb + lm->BoostMarmalade, 0);
  // A reshuffle applies them again: nothing is left to place or spend.
  lm->SetPreBoosts();
  EXPECT_EQ(InitScript::GetBoost(BoostType::Packages), 2);
}

TEST_F(BoostsTest, APurchaseIsStoredBeforeItActivatesTheBoost) {
  auto store = std::make_unique<RecordingStore>();
  // The raw pointer is kept because UseStore takes ownership of the store; it is used below to
  // look at what was saved.
  RecordingStore* saved = store.get();
  ASSERT_TRUE(PlayerPrefs::UseStore(std::move(store)));
  // 30 gems pay for one purchase at 25 and leave 5, which is too little for a second.
  InitScript::SetGems(30);
  PlayerPrefs::Save();

  SceneObject* popup = world.CreateObject("BoostShop");
  // The object names matter: the test finds the button and its texts again by the path
  // Image/BuyBoost.
  SceneObject* buy = world.CreateObject("BuyBoost", world.CreateObject("Image", popup));
  world.CreateObject("Count", buy)->AddComponent<UIText>();
  world.CreateObject("Price", buy)->AddComponent<UIText>();
  auto* shop = popup->AddComponent<BoostShop>();
  shop->boostProducts.resize(9);
  // The bomb product sells 3 units for 25 gems; the shop shows the amount as "x3".
  shop->boostProducts[4] = {BoostType::Bomb, "", "", 0, "Bomb", 0, 3, 25, nullptr};
  BoostIcon::BoostShop = shop;
  popup->SetActive(false);

  BoostIcon* bomb = Button(BoostType::Bomb);
  BoostIcon* area = Button(BoostType::ExplodeArea);
  lm->InGameBoosts = {bomb, area};
  world.Frame(kDt);
  bomb->ActivateBoost();
  ASSERT_TRUE(popup->activeSelf()) << "no stock opens the shop";
  EXPECT_EQ(ActiveKind(), BoostType::None);
  EXPECT_EQ(popup->Find("Image/BuyBoost/Count")->GetComponent<UIText>()->text, "x3");

  // The activation the purchase runs sees the purchase already saved.
  std::function<void()> activate = std::move(shop->callback);
  // Starting at -1 makes the checks fail if the callback never runs.
  int32_t stockSeen = -1, gemsSeen = -1;
  // The wrapper reads the store first and only then runs the real activation. Reading after
  // BuyBoost would not show whether saving came before activating.
  shop->callback = [&] {
    stockSeen = saved->Int("Bomb");
    gemsSeen = saved->Int("Gems");
    activate();
  };
  shop->BuyBoost(popup->Find("Image/BuyBoost"));
  EXPECT_EQ(stockSeen, 3);
  EXPECT_EQ(gemsSeen, 5);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(lm->ActivatedBoost(), bomb) << "bought, then active at once";
  // Still 3 after activation: a bomb is spent by the tap on a piece, not when it becomes active.
  EXPECT_EQ(bomb->boostCount->text, "3");
  EXPECT_TRUE(area->Locked());

  // Too few gems for another: the gem shop opens and nothing changes.
  int gemShop = 0;
  BoostShop::OpenGemsShop = [&] { ++gemShop; };
  area->UnLockBoost();
  // The bomb is still active and has locked the area button. The lock and the active boost are
  // undone by hand here, so that the next tap reaches the shop.
  lm->activatedBoost = nullptr;
  area->ActivateBoost();
  ASSERT_TRUE(popup->activeSelf());
  shop->Buy(3, 25);
  EXPECT_EQ(gemShop, 1);
  EXPECT_EQ(InitScript::Gems, 5);
  EXPECT_EQ(InitScript::GetBoost(BoostType::ExplodeArea), 0);
  // Both statics outlive this test, while the lambda refers to the local gemShop and the pointer
  // to this test's popup; they must not remain set.
  BoostShop::OpenGemsShop = nullptr;
  BoostIcon::BoostShop = nullptr;
}

TEST_F(BoostsTest, AnActiveBoostLocksTheOthersUntilItIsUsedOrHandedBack) {
  BoostIcon* bomb = Button(BoostType::Bomb);
  BoostIcon* area = Button(BoostType::ExplodeArea);
  BoostIcon* free = Button(BoostType::FreeMove);
  lm->InGameBoosts = {bomb, area, free};
  for (BoostType t : {BoostType::Bomb, BoostType::ExplodeArea, BoostType::FreeMove}) Stock(t, 1);
  world.Frame(kDt);

  bomb->ActivateBoost();
  ASSERT_EQ(lm->ActivatedBoost(), bomb);
  EXPECT_FALSE(bomb->Locked());
  EXPECT_TRUE(area->Locked() && free->Locked());
  EXPECT_TRUE(area->Lock->activeSelf());
  EXPECT_FALSE(area->Indicator->activeSelf());
  // The bomb stays active although the area button has a unit in stock, so it is the lock that
  // stops the tap.
  area->ActivateBoost();
  EXPECT_EQ(lm->ActivatedBoost(), bomb) << "a locked button does nothing";

  bomb->ActivateBoost();
  EXPECT_EQ(ActiveKind(), BoostType::None) << "tapped again: handed back";
  EXPECT_EQ(InitScript::GetBoost(BoostType::Bomb), 1) << "handed back unused costs nothing";
  EXPECT_FALSE(area->Locked() || free->Locked());

  // While the board is busy a tap only ticks the button; a second tap unticks it.
  lm->dragBlocked = true;
  free->ActivateBoost();
  // Ticked but not active: checkOn is set while ActivatedBoost stays empty, and the second tap
  // clears it again.
  EXPECT_TRUE(free->checkOn);
  EXPECT_EQ(ActiveKind(), BoostType::None);
  free->ActivateBoost();
  EXPECT_FALSE(free->checkOn);
  lm->dragBlocked = false;
}

TEST_F(BoostsTest, BombDestroysTheTappedPieceOnly) {
  EXPECT_EQ(TapTheCentre(BoostType::Bomb), 1);
}

TEST_F(BoostsTest, OnAJellySpreadingLevelTheBombLeavesJellyOnItsSquare) {
  // The first target is switched to spreading before the board is built and the bomb is used.
  level->TargetCounters[0]->collectingAction = CollectingTypes::Spread;
  EXPECT_EQ(TapTheCentre(BoostType::Bomb), 1);
  EXPECT_EQ(At(1, 1)->type, SquareTypes::JellyBlock);
  // The square to the left stays bare, so the bomb lays jelly on the tapped square alone.
  EXPECT_NE(At(0, 1)->type, SquareTypes::JellyBlock);
}

TEST_F(BoostsTest, AnEffectThatCannotEndTheTapLeavesTheBoostActiveAndInputFree) {
  // This effect definition holds a name and nothing else, so the effect has nothing that could end
  // the tap. The boost must then stay active, with its unit unspent and dragging free, or the
  // level would wait for an end that does not come.
  root.Write("Boosts/simple_explosion.json", nlohmann::json{{"name", "simple_explosion"}});
  Build(1, 1);
  Item* piece = Put(0, 0);
  Stock(BoostType::Bomb, 1);
  BoostIcon* b = Button(BoostType::Bomb);
  lm->SetActivatedBoost(b);
  lm->ApplyTapBoost(piece);
  EXPECT_EQ(lm->ActivatedBoost(), b);
  EXPECT_FALSE(lm->dragBlocked);
  EXPECT_EQ(InitScript::GetBoost(BoostType::Bomb), 1);
}

TEST_F(BoostsTest, ExplodeAreaDestroysTheBlockAroundButSparesTheColourBomb) {
  // Nine pieces lie in the 3 x 3 block around the centre; without the colour bomb in the corner, 8
  // remain.
  EXPECT_EQ(TapTheCentre(BoostType::ExplodeArea), 8);
}

}  // namespace
}  // namespace cascade::test
