// The daily reward and the prize wheel in the game scene with the shipped templates, on a
// server clock the test sets, stepped by hand.
#include "menus/GameSceneTest.h"

#include "Game.h"
#include "HeadlessSession.h"
#include "app/ShippedData.h"
#include "core/LevelManager.h"
#include "economy/InitScript.h"
#include "economy/ServerTime.h"
#include "menus/MapBar.h"
#include "menus/MenuReference.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "rewards/BonusSpin.h"
#include "rewards/DailyReward.h"
#include "rewards/DayReward.h"
#include "rewards/RewardWheel.h"

namespace cascade {
namespace {

// Plays the daily reward and the prize wheel through their popups, clicking buttons and stepping
// frames. Open keeps a function that stores preferences; BeforeStart wipes what is stored and runs
// it, and AfterStart then pins the server clock. From there a test changes the day by writing
// ServerTime::serverTime and reads the outcome from gems, boost stock, popups and preferences.
constexpr DateTime kNow = 1'773'489'600;  // 2026-03-14 12:00:00, a Saturday
constexpr int64_t kDay = 86400;

// Declaring an Open of its own hides the base class's function of that name, so the using
// declaration is needed for calls such as Open("Daily") to compile.
class RewardsFlowTest : public test::GameSceneTest {
 protected:
  /// Opens the game scene with `prefs` already stored, the clock reading kNow.
  void Open(const std::function<void()>& prefs = {}) {
    ServerTime::Reset();
    ServerTime::deviceClock = [] { return kNow; };
    // Held in a member because BeforeStart takes no arguments, and set before the scene opens so
    // that it is there in time.
    prefs_ = prefs;
    OpenScene();
  }
  using GameSceneTest::Open;  // whether a popup is open
  void BeforeStart() override {
    // Wiping comes first, otherwise it would remove what the test has just stored. The check
    // matters because calling an empty std::function throws.
    PlayerPrefs::DeleteAll();
    if (prefs_) prefs_();
  }
  void AfterStart() override {
    // Whether or not the endpoint answered, the clock reads kNow from here on.
    ServerTime::serverTime = kNow;
    ServerTime::dateReceived = true;
  }
  // The clock is static and outlives the fixture, so it is cleared for whichever test follows.
  void TearDown() override { ServerTime::deviceClock = nullptr; }
  static DailyReward& Daily() {
    return *MenuReference::Popup("Daily")->GetComponent<DailyReward>();
  }
  static BonusSpin& Wheel() {
    return *MenuReference::Popup("BonusSpin")->GetComponent<BonusSpin>();
  }
  static SceneObject* MapWheelButton() {
    const MapBar* bar = World::Current().FindObjectOfType<MapBar>();
    return bar ? bar->gameObject()->Find("Bar/Wheel") : nullptr;
  }

  std::function<void()> prefs_;
};

TEST_F(RewardsFlowTest, NewServerDayOffersTheNextCardAndPaysItOnce) {
  Open([] {
    // Card 2 was paid exactly one day before kNow, so card 3 is the one due.
    PlayerPrefs::SetString("DateReward", FormatDateText(kNow - kDay));
    PlayerPrefs::SetInt("LatestDay", 2);
  });
  ASSERT_TRUE(StepUntil([] { return Open("Daily"); }, 3)) << "offered on the map by itself";
  const DailyReward& daily = Daily();
  ASSERT_EQ(daily.days.size(), 7u);
  // Cards 0 to 2 are paid, 3 is today's and 4 to 6 are still to come.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(daily.days[i]->mark(), i < 3    ? DayReward::Mark::Passed
                                     : i == 3 ? DayReward::Mark::Current
                                              : DayReward::Mark::Ahead)
        << i;
  const int32_t gems = InitScript::Gems;
  Click("Daily", "Image/Ok");
  EXPECT_FALSE(Open("Daily"));
  EXPECT_EQ(InitScript::Gems, gems + 20) << "the fourth card's gems";
  EXPECT_EQ(PlayerPrefs::GetInt("LatestDay"), 3);
  // The claim must be saved as part of paying. Otherwise a restart could find the old date and pay
  // the card again.
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());

  // The same day, and a clock set back three days, find nothing to pay.
  for (DateTime shift : {int64_t{0}, -3 * kDay}) {
    ServerTime::serverTime = kNow + shift;
    // Opened by hand, since the map offers the popup by itself only when a card is due. Ok must
    // then close it without changing gems or the stored day.
    MapBar::OpenDaily();
    session.Step();
    ASSERT_TRUE(Open("Daily"));
    EXPECT_FALSE(Daily().due) << shift;
    Click("Daily", "Image/Ok");
    EXPECT_EQ(InitScript::Gems, gems + 20) << shift;
    EXPECT_EQ(PlayerPrefs::GetInt("LatestDay"), 3) << shift;
  }
  // The next server day carries the row on, and the map offers it once.
  ServerTime::serverTime = kNow + kDay;
  ASSERT_TRUE(StepUntil([] { return Open("Daily"); }, 3));
  EXPECT_TRUE(Daily().due);
  EXPECT_EQ(Daily().currentDay, 4);
  // Closed without claiming. The map must still treat today's offer as made.
  MenuReference::Hide("Daily");
  Step(1);
  EXPECT_FALSE(Open("Daily")) << "not offered again the same day";
}

TEST_F(RewardsFlowTest, FirstLaunchOffersNothingUntilTheNextDay) {
  Open();
  Step(2);
  EXPECT_FALSE(Open("Daily"));
  // The date of the first visit is stored, which gives the next server day something to count
  // from.
  EXPECT_EQ(PlayerPrefs::GetString("DateReward"), FormatDateText(kNow));
}

TEST_F(RewardsFlowTest, WheelPaysTheTopSlotOnlyOnceItHasStopped) {
  Open();
  BonusSpin& wheel = Wheel();
  // A weak brake and little drag: the wheel turns long past the drive and three more seconds.
  wheel.brake = 1;
  wheel.rb->angularDrag = 0.3f;
  const float drive = wheel.stoptime + 2 + 3;
  bool stoppedAtPay = false;
  RewardWheel* topAtPay = nullptr;
  float paidAt = 0;
  // Records the state at the moment of payment. Looking only after the wait would not show whether
  // the wheel was at rest when the prize was given.
  wheel.OnSpin.Subscribe(
      [&] {
        stoppedAtPay = wheel.rb->IsSleeping();
        topAtPay = wheel.TopSlot();
        paidAt = Time::time;
      },
      this);
  MapBar::OpenWheel();
  session.Step();
  ASSERT_TRUE(Open("BonusSpin"));
  const int32_t gems = InitScript::Gems;
  const float startedAt = Time::time;
  Click("BonusSpin", "Image/Spin");
  ASSERT_TRUE(wheel.spinning());
  EXPECT_EQ(InitScript::Instance->currentReward, RewardsType::FreeAction);
  // The spin is counted as it starts, so leaving while the wheel turns does not win it back.
  EXPECT_EQ(PlayerPrefs::GetInt("Spinned"), 1);
  EXPECT_EQ(InitScript::Gems, gems) << "the first spin is free";

  ASSERT_TRUE(StepUntil([&] { return !wheel.spinning(); }, 120));
  EXPECT_TRUE(stoppedAtPay);
  EXPECT_GT(paidAt - startedAt, drive) << "not paid while it still turned";
  ASSERT_NE(topAtPay, nullptr);
  EXPECT_EQ(wheel.lastPrize(), topAtPay);
  // A wheel that moved on after paying could end with another slot on top than the one paid, hence
  // the exact comparison.
  const float rotation = wheel.wheel->transform().localRotation;
  Step(1);
  EXPECT_EQ(wheel.wheel->transform().localRotation, rotation) << "at rest after paying";
  // Where the wheel stops is not fixed in advance, so both kinds of prize are handled. Gems are
  // compared with the amount before the spin, boosts with a stock that starts empty after the
  // wipe.
  if (topAtPay->type == BoostType::None)
    EXPECT_EQ(InitScript::Gems, gems + topAtPay->count);
  else
    EXPECT_EQ(InitScript::GetBoost(topAtPay->type), topAtPay->count);
  EXPECT_TRUE(MenuReference::Popup("BonusSpin")->Find("Image/Prize")->activeSelf());
  // The handler holds references to local variables of this test, so it has to go before they do.
  wheel.OnSpin.UnsubscribeOwner(this);
}

TEST_F(RewardsFlowTest, SlotKindsGrantGemsOrBoostStockForFree) {
  Open();
  BonusSpin& wheel = Wheel();
  wheel.velocity = 0;  // the wheel stays where the test turns it
  wheel.stoptime = 0;
  struct Case {
    int slot;
    BoostType type;
    int32_t count;
  } cases[] = {{0, BoostType::None, 5}, {1, BoostType::Packages, 1}, {6, BoostType::None, 20}};
  for (const Case& c : cases) {
    // Forgetting the spins used makes each round's spin the free one, so gems change only through
    // the prize.
    PlayerPrefs::DeleteKey("Spinned");
    InitScript::SetGems(100);
    const int32_t stock = InitScript::GetBoost(BoostType::Packages);
    MapBar::OpenWheel();
    session.Step();
    // Slots lie 45 degrees apart and the wheel turns backwards to bring one to the top: slot 6
    // needs -270.
    wheel.wheel->transform().localRotation = -45.f * c.slot;
    Click("BonusSpin", "Image/Spin");
    ASSERT_TRUE(StepUntil([&] { return !wheel.spinning(); }, 10)) << c.slot;
    ASSERT_NE(wheel.lastPrize(), nullptr);
    EXPECT_EQ(wheel.lastPrize()->type, c.type) << c.slot;
    EXPECT_EQ(wheel.lastPrize()->count, c.count) << c.slot;
    EXPECT_EQ(InitScript::Gems, 100 + (c.type == BoostType::None ? c.count : 0)) << c.slot;
    EXPECT_EQ(InitScript::GetBoost(BoostType::Packages),
              stock + (c.type == BoostType::Packages ? c.count : 0))
        << c.slot;
    MenuReference::Hide("BonusSpin");
  }
}

TEST_F(RewardsFlowTest, ThreeSpinsAWindowThenTheButtonWaitsADay) {
  Open([] {
    PlayerPrefs::SetInt("Lauched", 1);
    // Enough for the free spin and the one at 10, leaving 15, which is short of the 20 for the
    // third.
    PlayerPrefs::SetInt("Gems", 25);
  });
  BonusSpin& wheel = Wheel();
  wheel.velocity = 0;  // resting on a boost slot, so no spin adds gems
  wheel.stoptime = 0;
  // Slot 1, which grants one Packages boost.
  wheel.wheel->transform().localRotation = -45;
  ASSERT_NE(MapWheelButton(), nullptr);
  EXPECT_TRUE(MapWheelButton()->activeSelf());
  const std::string free = "Free";
  for (int32_t price : {0, 10, 20}) {
    MapBar::OpenWheel();
    session.Step();
    ASSERT_TRUE(Open("BonusSpin")) << price;
    EXPECT_EQ(wheel.NextPrice(), price);
    EXPECT_EQ(wheel.priceButton->text, price == 0 ? free : std::to_string(price));
    EXPECT_EQ(wheel.coins->activeSelf(), price > 0);
    if (price == 20) {
      // 15 gems left: the gem shop instead, and the spin is not counted.
      Click("BonusSpin", "Image/Spin");
      EXPECT_TRUE(Open("GemsShop"));
      EXPECT_FALSE(Open("BonusSpin"));
      EXPECT_EQ(PlayerPrefs::GetInt("Spinned"), 2);
      MenuReference::Hide("GemsShop");
      // Brings 15 up to exactly 20, so the test also shows that having just the price is enough.
      // The wheel popup closed on refusal and must be opened again.
      InitScript::AddGems(5);
      MapBar::OpenWheel();
      session.Step();
    }
    // Read after the top-up, so the difference below is the price alone.
    const int32_t paying = InitScript::Gems;
    Click("BonusSpin", "Image/Spin");
    ASSERT_TRUE(StepUntil([&] { return !wheel.spinning(); }, 10)) << price;
    ASSERT_NE(wheel.lastPrize(), nullptr);
    EXPECT_EQ(wheel.lastPrize()->type, BoostType::Packages);
    EXPECT_EQ(InitScript::Gems, paying - price) << price;
    MenuReference::Hide("BonusSpin");
  }
  EXPECT_EQ(wheel.NextPrice(), -1);
  Step(1);
  EXPECT_FALSE(MapWheelButton()->activeSelf()) << "no spin left in the window";
  // An hour before the window closes the button must still be hidden.
  ServerTime::serverTime = kNow + 23 * 3600;
  Step(1);
  EXPECT_FALSE(MapWheelButton()->activeSelf());
  ServerTime::serverTime = kNow + 24 * 3600 + 60;
  Step(1);
  EXPECT_TRUE(MapWheelButton()->activeSelf()) << "24 hours after the last spin";
  // The new window begins with the free spin again, not with the price where the last one ended.
  EXPECT_EQ(wheel.NextPrice(), 0);
}

}  // namespace
}  // namespace cascade
