// The economy: the first launch, the life operations, the catch-up after time away, the timer
// text, the life shop and the server clock over a real socket.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "GameComponents.h"
#include "TimeServer.h"
#include "core/LevelManager.h"
#include "economy/DateText.h"
#include "economy/InitScript.h"
#include "economy/LIFESAddCounter.h"
#include "economy/LifeShop.h"
#include "economy/ServerTime.h"
#include "menus/MenuReference.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/WebRequest.h"
#include "platform/World.h"

namespace cascade {
namespace {

using namespace std::chrono_literals;

// Parses a literal through the same ParseDateText that the tests examine. A text that fails to
// parse is reported with its content, but the function still returns, so a mistyped date makes the
// checks that use it fail as well.
DateTime At(const char* text) {
  DateTime t = 0;
  EXPECT_TRUE(ParseDateText(text, t)) << text;
  return t;
}

// Expected moments are built as offsets from this one, in seconds: `kServerNow - 3600` is 11:00:00
// on the same day.
const DateTime kServerNow = At("2024-05-01 12:00:00");
// Seconds that restore one life, shown by the timer as 16:00. Launch() does not pass this to the
// counter, so the tests that launch hold only while the counter's own default period is also 960.
constexpr float kPerLife = 960;

TEST(DateTextTest, ReadsTheEndpointsTextAndRefusesTheRest) {
  EXPECT_EQ(FormatDateText(0), "1970-01-01 00:00:00");
  // DateTime counts whole seconds, so adding 1 to the last second of a leap day must carry through
  // minute, hour, day and month.
  EXPECT_EQ(FormatDateText(At("2024-02-29 23:59:59") + 1), "2024-03-01 00:00:00");
  // A `T` separator, a trailing `Z` and surrounding blanks or line ends must not change the
  // result: each spelling gives the same second.
  for (const char* good : {"2024-05-01 12:00:00", "2024-05-01T12:00:00", "2024-05-01 12:00:00Z",
                           " 2024-05-01 12:00:00\r\n"}) {
    DateTime t = 0;
    EXPECT_TRUE(ParseDateText(good, t)) << good;
    EXPECT_EQ(t, kServerNow) << good;
  }
  // The default date lies before 1970, so it parses to a negative number. Code that handles a
  // DateTime must not take a negative value for a failed parse.
  EXPECT_EQ(At(kDefaultDateText) < 0, true);
  // Some of these have the right shape but name no real moment: 30 February, 29 February in a
  // common year, hour 24. Others break the shape: missing zero padding, trailing words, a bare
  // count of seconds.
  for (const char* bad :
       {"", "garbage", "<html>503</html>", "2024-02-30 00:00:00", "2023-02-29 00:00:00",
        "2024-05-01 24:00:00", "2024-5-1 12:00:00", "2024-05-01 12:00:00 extra", "1714564800"}) {
    DateTime t = 0;
    EXPECT_FALSE(ParseDateText(bad, t)) << bad;
  }
}

// InitScript, ServerTime, PlayerPrefs and Time keep their state in statics that outlive a test, so
// SetUp puts each back to a known start. A new static that the economy reads needs a reset here
// too, or the tests begin to depend on their order.
class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemory();
    Time::Reset();
    RegisterGameComponents();
    ServerTime::Reset();
    ServerTime::urlOverride.clear();
    // The lambda reads `deviceNow` through `this`, so a test may change the device time later.
    // TearDown must drop it, because the static would otherwise keep a pointer to a destroyed
    // fixture.
    ServerTime::deviceClock = [this] { return deviceNow; };
    InitScript::lifes = 5;
    InitScript::Gems = 0;
    InitScript::RestLifeTimer = 0;
    InitScript::DateOfExit.clear();
    InitScript::CapOfLife = 5;
    // Web answers are handed over on the main thread by this pump. Without the hook, stepping
    // frames would never deliver the server's answer to the clock.
    world.AddHook(FramePhase::Input, [] { WebRequest::PumpMainThread(); });
  }
  void TearDown() override {
    Application::SetPaused(false);
    ServerTime::deviceClock = nullptr;
    ServerTime::urlOverride.clear();
  }

  /// The economy object as the game controller carries it, asking `url` for the time.
  SceneObject* Launch(const std::string& url, double timeout = 2) {
    SceneObject* o = world.CreateObject("Economy");
    // The object stays inactive while it is assembled, so the clock does not start with its
    // default address: `url` and `timeout` are set before activation.
    o->SetActive(false);
    auto* clock = o->AddComponent<ServerTime>();
    clock->url = url;
    clock->timeout = timeout;
    o->AddComponent<InitScript>();
    // Points into the launched object, so it is stale once that object is destroyed and until the
    // next Launch().
    counter = o->AddComponent<LIFESAddCounter>();
    o->SetActive(true);
    return o;
  }
  /// Steps frames until the time request is answered (bounded: the socket needs real time).
  /// Returns the frames it took.
  int PumpUntilAnswered() {
    int frames = 0;
    // At least three frames run even with nothing pending, because the request may not have been
    // sent yet in the first ones. The cap of 2000 frames, each sleeping 2 ms, ends the wait after
    // roughly four seconds or more if no answer comes.
    for (; frames < 2000 && (WebRequest::PendingCount() > 0 || frames < 3); ++frames) {
      world.Frame(1.0 / 60);
      // Frame time is simulated but the socket works in real time; without the sleep the frames
      // could run out before the server replies.
      std::this_thread::sleep_for(2ms);
    }
    world.Frame(1.0 / 60);  // the answer is published one frame later
    return frames;
  }

  World world;
  // Years away from kServerNow, so a test can tell from the value alone whether the clock took the
  // server's time or fell back to the device's.
  DateTime deviceNow = At("2030-01-01 00:00:00");
  LIFESAddCounter* counter = nullptr;
};

// The memory store starts empty, so no "Lauched" key exists and the launch counts as the first.
// The checks follow at once without pumping frames: the grant must not wait for the time request.
TEST_F(EconomyTest, FirstLaunchGrantsAndStoresEverything) {
  Launch("http://127.0.0.1:1/time");
  EXPECT_EQ(InitScript::lifes, 5);
  EXPECT_EQ(InitScript::Gems, 20);
  for (auto [key, value] : std::vector<std::pair<const char*, int>>{
           {"Lifes", 5}, {"Gems", 20}, {"Music", 1}, {"Sound", 1}, {"Lauched", 1}})
    EXPECT_EQ(PlayerPrefs::GetInt(key), value) << key;
  // Nothing is left unsaved, so the launch itself must have saved the grant.
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(EconomyTest, DelayedCallRunsOnceAfterItsSeconds) {
  Launch("http://127.0.0.1:1/time");
  int calls = 0;
  InitScript::Instance->delayedCall(0.5f, [&calls] { ++calls; });
  // Stops just short of the 0.5 s delay to catch a call that comes early; the second wait, well
  // past it, catches one that is missing or repeats.
  world.StepUntil([] { return Time::time >= 0.45; }, 1);
  EXPECT_EQ(calls, 0);
  world.StepUntil([] { return Time::time >= 1; }, 2);
  EXPECT_EQ(calls, 1);
}

// SetUp leaves 5 lives and 0 gems in the statics, so 2 and 7 can only come from the store. A
// repeated grant would show as a different gem count.
TEST_F(EconomyTest, LaterLaunchReadsTheStoreAndGrantsNothing) {
  PlayerPrefs::SetInt("Lauched", 1);
  PlayerPrefs::SetInt("Lifes", 2);
  PlayerPrefs::SetInt("Gems", 7);
  PlayerPrefs::SetFloat("RestLifeTimer", 300);
  PlayerPrefs::SetString("DateOfExit", "2024-05-01 11:50:00");
  Launch("http://127.0.0.1:1/time");
  EXPECT_EQ(InitScript::lifes, 2);
  EXPECT_EQ(InitScript::Gems, 7);
  EXPECT_FLOAT_EQ(InitScript::RestLifeTimer, 300);
  EXPECT_EQ(InitScript::DateOfExit, "2024-05-01 11:50:00");
}

TEST_F(EconomyTest, LifeOperationsStayWithinZeroAndTheCapAndAreStored) {
  InitScript::AddLife(1);
  EXPECT_EQ(InitScript::lifes, 5) << "a life at the cap is not added";
  InitScript::lifes = 1;
  InitScript::SpendLife(3);
  EXPECT_EQ(InitScript::lifes, 0);
  // The default of -1 separates a stored 0 from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes", -1), 0);
  // Reading also repairs: GetLife cuts 9 down to the cap of 5 and writes the corrected number to
  // the store.
  InitScript::lifes = 9;
  EXPECT_EQ(InitScript::GetLife(), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes"), 5);
  InitScript::SetGems(10);
  InitScript::SpendGems(12);
  EXPECT_EQ(PlayerPrefs::GetInt("Gems"), -2) << "spending has no floor; callers check first";
  // Three bombs bought and one spent leave 2 under the key "Bomb".
  InitScript::BuyBoost(BoostType::Bomb, 30, 3);
  InitScript::SpendBoost(BoostType::Bomb);
  EXPECT_EQ(PlayerPrefs::GetInt("Bomb"), 2);
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(EconomyTest, CatchUpCreditsTheTimeAwayFromDateOfExit) {
  struct Case {
    const char* name;
    int lifes;
    float timer;
    DateTime away;
    int wantLifes;
    float wantTimer;
    // What CatchUp returns: true while a life is still being waited for, false once the lives are
    // full.
    bool counting;
  };
  const Case cases[] = {
      // 2400 s > 960 × 2: every missing life at once, nothing left to count.
      {"40 minutes refill", 3, 0, 40 * 60, 5, 0, false},
      // 1200 s ≤ 1920 s: one life, and the next runs from a full period.
      {"20 minutes, one life", 3, 0, 20 * 60, 4, kPerLife, true},
      {"20 minutes from a part-run timer", 3, 500, 20 * 60, 4, kPerLife, true},
      {"5 minutes count down", 3, 600, 5 * 60, 3, 300, true},
      {"nothing away", 3, 600, 0, 3, 600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A bare counter, attached to no object, so no frame update can touch the timer between the
    // setup and the check.
    LIFESAddCounter timer;
    timer.TotalTimeForRestLife = kPerLife;
    ServerTime::serverTime = kServerNow;
    ServerTime::dateReceived = true;
    InitScript::lifes = c.lifes;
    // The store is set along with the static. Otherwise it would still hold the previous case's
    // lives, and a case that earns none could fail on that leftover.
    PlayerPrefs::SetInt("Lifes", c.lifes);
    InitScript::RestLifeTimer = c.timer;
    // The time away is expressed only through the exit text: for 40 minutes it reads 11:20:00
    // against a server time of 12:00:00.
    InitScript::DateOfExit = FormatDateText(kServerNow - c.away);
    EXPECT_EQ(timer.CatchUp(), c.counting);
    EXPECT_EQ(InitScript::lifes, c.wantLifes);
    EXPECT_EQ(PlayerPrefs::GetInt("Lifes"), c.wantLifes);
    EXPECT_FLOAT_EQ(InitScript::RestLifeTimer, c.wantTimer);
  }
}

TEST_F(EconomyTest, TimerTextShowsMinutesHoursOrFull) {
  EXPECT_EQ(LIFESAddCounter::TimerText(960, false, false), "16:00");
  // Fractions are cut, not rounded: 59.7 s shows 00:59 and not 01:00.
  EXPECT_EQ(LIFESAddCounter::TimerText(59.7f, false, false), "00:59");
  // 3909 s is 3600 + 300 + 9. The last argument adds the hours field.
  EXPECT_EQ(LIFESAddCounter::TimerText(3909, false, true), "01:05:09");
  EXPECT_EQ(LIFESAddCounter::TimerText(-3, false, false), "00:00");
  EXPECT_EQ(LIFESAddCounter::TimerText(500, true, false), "   Full");
}

// Lives equal the cap from SetUp and no clock is launched, so the full text must appear without
// any server time.
TEST_F(EconomyTest, TheCounterShowsFullAtTheCap) {
  SceneObject* o = world.CreateObject("Lives");
  o->AddComponent<UIText>();
  o->AddComponent<LIFESAddCounter>();
  world.Frame(1.0 / 60);
  EXPECT_EQ(o->GetComponent<UIText>()->text, "   Full");
}

TEST_F(EconomyTest, LifeShopRefillSpendsThePriceOnlyWhenItCan) {
  SceneObject* popup = world.CreateObject("LiveShop");
  SceneObject* buy = world.CreateObject(
      "BuyLife", world.CreateObject("Buttons", world.CreateObject("Image", popup)));
  auto* price = world.CreateObject("Price", buy)->AddComponent<UIText>();
  popup->SetActive(false);
  auto* shop = popup->AddComponent<LifeShop>();
  popup->SetActive(true);
  // The text object was created empty; activating the popup is what fills in the price.
  EXPECT_EQ(price->text, "12");
  EXPECT_TRUE(buy->activeSelf()) << "without a game controller the refill stays offered";
  InitScript::SetGems(20);
  InitScript::lifes = 2;
  EXPECT_TRUE(shop->BuyLifeWithGems());
  // The refill costs 12 whatever the number of missing lives: 20 - 12 leaves 8 gems, and the lives
  // go from 2 straight to the cap.
  EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 8);
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes"), 5);
  EXPECT_FALSE(shop->BuyLifeWithGems()) << "full lives are not bought again";
  InitScript::lifes = 1;
  EXPECT_FALSE(shop->BuyLifeWithGems()) << "8 gems do not pay 12";
  EXPECT_EQ(InitScript::Gems, 8);
  EXPECT_EQ(InitScript::lifes, 1);
}

TEST_F(EconomyTest, ALevelClickOpensItsMenuUnlessAShopIsOpen) {
  SceneObject* canvas = world.CreateObject("CanvasGlobal");
  canvas->AddComponent<MenuReference>();
  SceneObject* shop = world.CreateObject("GemsShop", canvas);
  MenuReference::shown.clear();
  // A known level is stored first, so an unwanted write of 3 while the shop is open would be
  // noticed.
  PlayerPrefs::SetInt(LevelManager::kOpenLevelKey, 1);
  InitScript::OnLevelClicked(3);
  EXPECT_EQ(PlayerPrefs::GetInt(LevelManager::kOpenLevelKey), 1) << "the shop is in the way";
  EXPECT_TRUE(MenuReference::shown.empty());
  shop->SetActive(false);
  InitScript::OnLevelClicked(3);
  EXPECT_EQ(PlayerPrefs::GetInt(LevelManager::kOpenLevelKey), 3);
  EXPECT_EQ(MenuReference::shown, std::vector<std::string>{"MenuPlay"});
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

// The time endpoint's answers, over a real socket on 127.0.0.1.
TEST_F(EconomyTest, TheClockFollowsTheEndpointAndFallsBackWithoutIt) {
  struct Case {
    const char* name;
    std::function<std::string()> body;  ///< empty: the date-time
    double delay;
    bool received;
    DateTime want;
  };
  const DateTime device = deviceNow;
  // An empty answer and a timeout both count as received, with the device's time instead.
  // Unreadable text is different: nothing is received and no event fires, so its `want` of 0 is
  // not compared. The timeout case delays the answer by 3 s against a limit of 0.3 s.
  const Case cases[] = {
      {"a date-time", nullptr, 0, true, kServerNow},
      {"nothing", [] { return std::string(); }, 0, true, device},
      {"garbage", [] { return std::string("<html>bad gateway</html>"); }, 0, false, 0},
      {"never (a timeout)", nullptr, 3, true, device},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerTime::Reset();
    TimeServer server;
    server.clock = [] { return kServerNow; };
    server.body = c.body;
    server.delay = c.delay;
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    int fired = 0;
    // The handler holds this case's counter: it goes with the case.
    const auto token = ServerTime::OnDateReceived.Subscribe([&fired] { ++fired; });
    InitScript::lifes = 3;
    SceneObject* economy = Launch(server.Url(), 0.3);
    const int frames = PumpUntilAnswered();
    EXPECT_GT(frames, 0) << "the game loop ran while the time was asked for";
    EXPECT_EQ(ServerTime::dateReceived, c.received);
    EXPECT_EQ(fired, c.received ? 1 : 0);
    if (c.received) {
      EXPECT_EQ(ServerTime::serverTime, c.want);
    }
    // Still playable: a level start can spend a life whatever the clock did.
    const int before = InitScript::lifes;
    InitScript::SpendLife(1);
    EXPECT_EQ(InitScript::lifes, before - 1);
    if (!c.received) {
      EXPECT_FALSE(counter->startTimer) << "no timer without a time";
    }
    Destroy(economy);
    world.Frame(1.0 / 60);
    ServerTime::OnDateReceived.Unsubscribe(token);
  }
}

// Time counted during a run is accounted at quit; the next launch credits only the time away.
TEST_F(EconomyTest, TimeCountedInARunIsNotCreditedAgainAtTheNextLaunch) {
  DateTime serverClock = kServerNow;
  TimeServer server;
  // Captured by reference, so moving `serverClock` later changes what the running server answers
  // at the second launch.
  server.clock = [&serverClock] { return serverClock; };
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;

  PlayerPrefs::SetInt("Lauched", 1);
  PlayerPrefs::SetInt("Lifes", 3);
  // The last exit equals the server's time, so the launch credits nothing and the timer starts
  // from a full 960 s.
  PlayerPrefs::SetString("DateOfExit", FormatDateText(kServerNow));
  SceneObject* economy = Launch(server.Url());
  PumpUntilAnswered();
  ASSERT_TRUE(ServerTime::dateReceived);
  // Ten minutes of play: the timer counts them.
  for (int i = 0; i < 600; ++i) world.Frame(1.0);
  EXPECT_EQ(InitScript::lifes, 3);
  const float left = InitScript::RestLifeTimer;
  EXPECT_NEAR(left, kPerLife - 600, 2);
  InitScript::OnApplicationQuit();
  DateTime exit = 0;
  ASSERT_TRUE(ParseDateText(PlayerPrefs::GetString("DateOfExit"), exit));
  EXPECT_NEAR(static_cast<double>(exit - kServerNow), 600, 1)
      << "the moment of quitting, not the moment of the fetch";
  Destroy(economy);
  world.Frame(1.0 / 60);

  // Launched again at once: the server says ten minutes later.
  serverClock = exit;
  // The clock and frame time restart as in a new process, while PlayerPrefs is kept, as a saved
  // store would be.
  ServerTime::Reset();
  Time::Reset();
  Launch(server.Url());
  PumpUntilAnswered();
  ASSERT_TRUE(ServerTime::dateReceived);
  EXPECT_EQ(InitScript::lifes, 3) << "the ten minutes were counted once already";
  EXPECT_NEAR(InitScript::RestLifeTimer, left, 2);
}

// The clock's answer arrived; the economy runs on a server that answers `kServerNow`.
class ReceivedEconomyTest : public EconomyTest {
 protected:
  void SetUp() override {
    // The base must run first because it replaces the store; "Lauched" set before it would be
    // lost, and the launch would then grant the first-launch values.
    EconomyTest::SetUp();
    server.clock = [] { return kServerNow; };
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    PlayerPrefs::SetInt("Lauched", 1);
  }
  // Store values that the launch should read must be set before this call.
  void LaunchAndAnswer() {
    Launch(server.Url());
    PumpUntilAnswered();
    ASSERT_TRUE(ServerTime::dateReceived);
  }
  TimeServer server;
};

TEST_F(ReceivedEconomyTest, TheFirstLostLifeWaitsAFullPeriodWhateverTheLastExit) {
  PlayerPrefs::SetInt("Lifes", 5);
  // 3600 s is worth almost four periods, so any credit carried over from the time at full lives
  // would return the spent life at once.
  PlayerPrefs::SetString("DateOfExit", FormatDateText(kServerNow - 3600));
  LaunchAndAnswer();
  InitScript::SpendLife(1);
  world.Frame(1.0 / 60);
  EXPECT_EQ(InitScript::lifes, 4) << "an hour at full lives is not owed";
  EXPECT_NEAR(InitScript::RestLifeTimer, kPerLife, 1);
}

TEST_F(ReceivedEconomyTest, TimeInTheBackgroundIsCreditedOnceOnReturn) {
  PlayerPrefs::SetInt("Lifes", 3);
  PlayerPrefs::SetString("DateOfExit", FormatDateText(kServerNow));
  LaunchAndAnswer();
  world.Frame(1.0 / 60);
  Application::SetPaused(true);
  EXPECT_EQ(PlayerPrefs::GetInt("Lifes"), 3);
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges()) << "the pause is saved at once";
  // A desktop loop keeps running while minimised.
  for (int i = 0; i < 300; ++i) world.Frame(1.0);
  Application::SetPaused(false);
  world.Frame(1.0 / 60);
  EXPECT_EQ(InitScript::lifes, 3);
  EXPECT_NEAR(InitScript::RestLifeTimer, kPerLife - 300, 2);
}

}  // namespace
}  // namespace cascade
