// The popups of the game scene with the shipped templates: the level start, the result, the
// continue offer and the pause menu, stepped by hand.
#include "menus/GameSceneTest.h"

#include <cstdlib>

#include "Game.h"
#include "HeadlessSession.h"
#include "ads/AdsManager.h"
#include "app/ShippedData.h"
#include "boosts/BoostIcon.h"
#include "boosts/BoostShop.h"
#include "core/LevelManager.h"
#include "economy/InitScript.h"
#include "items/itemTimeBomb.h"
#include "level/CrosssceneData.h"
#include "level/LevelData.h"
#include "map/LevelsMap.h"
#include "map/MapLevel.h"
#include "menus/AnimationEventManager.h"
#include "menus/MenuReference.h"
#include "menus/PimScript.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/UI.h"
#include "platform/sdl/FrontEnd.h"

namespace cascade {
namespace {

// The tests drive the real scene through fed input, or set a game state directly where playing up
// to it would take too long. Each test gets its own session from the fixture, but LevelManager,
// InitScript and PlayerPrefs are reached through statics, so a test sets the gems, limit or stars
// it depends on before it checks them.
class MenuFlowTest : public test::GameSceneTest {
 protected:
  // OpenScene uses fatal assertions. If one fails here in SetUp, googletest skips the test body,
  // so no test runs on a half-opened scene.
  void SetUp() override { OpenScene(); }
  // Reads THIS again on each call and does not test it for null. Tests that reload the scene rely
  // on this: a reference kept from before the reload would not follow THIS to a new manager.
  static LevelManager& lm() { return *LevelManager::THIS; }
  static GameState state() { return LevelManager::GetGameStatus(); }

  /// Starts level 1 in the scene and steps until it plays.
  void ReachPlay() {
    ASSERT_TRUE(LevelManager::StartTestLevel(1));
    // Ten seconds of game time is at most 600 steps. The level-start popup has to open and go by
    // itself within them, as nothing is pressed here.
    ASSERT_TRUE(StepUntil([] { return state() == GameState::Playing; }, 10)) << session.error();
  }
  // The popup must exist, since its pointer is used unchecked. Calling the returned component runs
  // a menu action without going through a button press.
  AnimationEventManager* Menu(const std::string& name) {
    return Popup(name)->GetComponent<AnimationEventManager>();
  }
  /// The continue offer, open and waiting, after the limit ran out (or a bomb, with `bomb`).
  void ReachOffer(bool bomb = false) {
    // Sets up the loss without playing moves: the limit is emptied first, then the state is
    // forced. A test that needs another limit must set it after this helper returns.
    lm().levelData->limit = 0;
    lm().SetGameStatus(bomb ? GameState::BombFailed : GameState::PreFailed);
    ASSERT_TRUE(StepUntil([&] { return Open("PreFailed"); }, 5));
    // Takes 42 steps (0.7 * 60), enough for the opening clip to reach the point where it freezes.
    // Speed 0 is the sign that the offer is waiting; pressing a button before that would test a
    // different moment.
    Step(0.7);
    ASSERT_EQ(Popup("PreFailed")->GetComponent<Animator>()->speed, 0);
  }

  /// A press and release on the map marker of `level`, where the map camera shows it.
  void TapMarker(int level) {
    ASSERT_NE(LevelsMap::_instance, nullptr);
    MapLevel* marker = LevelsMap::_instance->GetLevel(level);
    ASSERT_NE(marker, nullptr) << level;
    // The marker stands in the world, not on a canvas, so Click cannot reach it. Its position goes
    // through the camera on the level manager's object, and the same screen point serves for press
    // and release even if the view moves between the two steps.
    const Vec2 at =
        lm().GetComponent<Camera>()->WorldToScreenPoint(Vec2(marker->transform().position()));
    Input::FeedPointerDown(at);
    session.Step();
    Input::FeedPointerUp(at);
    session.Step();
  }
  /// Plays matching swaps until the level leaves `Playing`.
  void PlayUntilTheLevelEnds() {
    // The cap of 60 moves keeps a level that does not end from looping forever. The loop does not
    // check that the level is over; the caller waits for the state it expects.
    for (int move = 0; move < 60 && state() == GameState::Playing; ++move) {
      const auto swap = session.FindMatchingSwap();
      ASSERT_TRUE(swap) << "a matching swap on move " << move;
      bool kept = false;
      // PlayMove answers with an error text, empty on success. Whether the swap was kept is not
      // checked here, unlike in the loss test below.
      ASSERT_EQ(session.PlayMove(swap->col, swap->row, swap->delta, kept), "");
    }
  }
  /// The level the map's mascot stands on.
  static int CharacterLevel() {
    // Gives 0 while there is no map or no level under the mascot, so a StepUntil on this value can
    // run across a scene change without touching a null pointer.
    const LevelsMap* map = LevelsMap::_instance;
    return map && map->CharacterLevel ? map->CharacterLevel->Number : 0;
  }
};

/// Entries of `state` since the first ask, counted by an ad moment set up for it.
int Entries(GameState state) {
  // The -1 for a missing ads manager differs from the 0 of a fresh counter. Tests ask once before
  // the action and compare afterwards, because the first ask is what installs the counter.
  if (!AdsManager::THIS) return -1;
  auto& events = AdsManager::THIS->adsEvents;
  // An entry already listed for this state is reused with the count it has, so a result means
  // something only as a difference between two asks. Two counters for one state are never added
  // from here.
  for (const AdEvents& e : events)
    if (e.gameEvent == state) return e.calls;
  AdEvents counted;
  counted.gameEvent = state;
  events.push_back(counted);
  return 0;
}

// Follows one loss from end to end with button presses: map, level-start menu, level, continue
// offer, failed menu and map again. Later steps depend on the state left by earlier ones, hence
// the fatal assertions at the points where going on would make no sense.
TEST_F(MenuFlowTest, FromTheMapThroughTheLevelStartToALossAndBack) {
  ASSERT_NE(LevelManager::THIS, nullptr);
  ASSERT_EQ(state(), GameState::Map);
  // Taken before the menu opens, because pressing Play is what costs the life.
  const int32_t lives = InitScript::GetLife();
  InitScript::OnLevelClicked(1);
  ASSERT_TRUE(Open("MenuPlay"));
  // A second level is clicked while the first one's menu is open. The stored level must stay 1, or
  // Play would start a level other than the one the menu was opened for.
  InitScript::OnLevelClicked(2);
  EXPECT_EQ(PlayerPrefs::GetInt(LevelManager::kOpenLevelKey), 1) << "the open menu is in the way";
  Step(0.6);
  Shot("level-start-menu");
  Click("MenuPlay", "Image/Play");
  EXPECT_FALSE(Open("MenuPlay"));
  EXPECT_EQ(InitScript::GetLife(), lives - 1);
  ASSERT_TRUE(StepUntil([&] { return Open("PrePlay"); }, 10)) << session.error();
  // The popup is open but play has not begun: the state must stay on WaitForPopup until the popup
  // is done, and the wait below sees it change to Playing.
  EXPECT_EQ(state(), GameState::WaitForPopup) << "the level-start popup holds play back";
  Step(0.1);
  EXPECT_TRUE(AnimationEventManager::Pim()->gameObject()->activeInHierarchy());
  ASSERT_TRUE(StepUntil([&] { return state() == GameState::Playing; }, 5)) << session.error();
  EXPECT_FALSE(Open("PrePlay"));

  // One move left, and a move that matches.
  lm().levelData->limit = 1;
  // With the limit at 1, this one matching swap uses up the last move, so the loss comes from real
  // play and not from a forced state.
  const auto swap = session.FindMatchingSwap();
  ASSERT_TRUE(swap);
  bool kept = false;
  ASSERT_EQ(session.PlayMove(swap->col, swap->row, swap->delta, kept), "");
  // The state changes before the popup is up, so the two are awaited separately. The first wait is
  // long because the board must settle after the move.
  ASSERT_TRUE(StepUntil([&] { return state() == GameState::PreFailed; }, 20)) << session.error();
  ASSERT_TRUE(StepUntil([&] { return Open("PreFailed"); }, 5));
  Step(1);
  auto* animator = Popup("PreFailed")->GetComponent<Animator>();
  EXPECT_EQ(animator->speed, 0) << "the offer waits for the player";
  EXPECT_FALSE(Popup("PreFailed")->Find("Banner/Buttons/Video")->activeSelf());
  Click("PreFailed", "Banner/Buttons/GiveUp");
  // Click steps just two frames, too few for the remaining clip. Were the state GameOver already,
  // the choice would have cut the clip short.
  EXPECT_EQ(state(), GameState::PreFailed) << "the rest of the clip runs first";
  ASSERT_TRUE(StepUntil([&] { return state() == GameState::GameOver; }, 2));
  EXPECT_TRUE(Open("MenuFailed"));
  Step(0.6);
  Click("MenuFailed", "Image/Map");
  EXPECT_EQ(state(), GameState::Map);
  EXPECT_FALSE(Open("MenuFailed"));
  EXPECT_FALSE(AnimationEventManager::Pim()->gameObject()->activeInHierarchy());
  // An empty error at the end shows that nothing was reported along the way, even where no
  // assertion looked.
  EXPECT_EQ(session.error(), "");
}

// Follows a win from a tap on the map to the next level's marker, with a boost bought on the way.
// It checks the purchase at three places: the stock, the gems and the pieces on the start board.
TEST_F(MenuFlowTest, FromTheMapWithABoostToAWinAndTheNextLevelOpens) {
  ASSERT_EQ(state(), GameState::Map);
  // Checked up front so that the unlocked level 2 at the end can be credited to the win.
  ASSERT_TRUE(LevelsMap::IsLevelLocked(2));
  InitScript::SetGems(100);
  TapMarker(1);
  ASSERT_TRUE(Open("MenuPlay")) << "a tap on the first marker opens its level-start menu";
  Step(1.6);

  // No packages in stock: the boost button sells three, and the purchase is stored at once.
  ASSERT_EQ(InitScript::GetBoost(BoostType::Packages), 0);
  Click("MenuPlay", "Image/Boosters/Boost1");
  ASSERT_NE(BoostIcon::BoostShop, nullptr);
  SceneObject* shop = BoostIcon::BoostShop->gameObject();
  Step(0.2);
  ASSERT_TRUE(shop->activeInHierarchy()) << "the purchase stays open over the level-start menu";
  // The shop is reached through BoostIcon::BoostShop and not by a popup name, so the press is fed
  // by hand in the same way as Click does it.
  const Vec2 buy =
      shop->Find("Image/BuyBoost")->GetComponent<RectTransform>()->ScreenRect().Center();
  Input::FeedPointerDown(buy);
  session.Step();
  Input::FeedPointerUp(buy);
  session.Step();
  EXPECT_FALSE(shop->activeInHierarchy());
  EXPECT_EQ(InitScript::GetBoost(BoostType::Packages), 3);
  // Three packages cost 40 gems: 100 - 40 = 60. The next check reads the store, so the new balance
  // is not just held in memory.
  EXPECT_EQ(InitScript::Gems, 60);
  EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 60);
  SceneObject* tick = Popup("MenuPlay")->Find("Image/Boosters/Boost1/Check");
  // A press on the boost toggles its tick, so it is pressed again only if the purchase has not
  // ticked it already. A press without this check could untick it.
  if (!tick->activeSelf()) Click("MenuPlay", "Image/Boosters/Boost1");
  EXPECT_TRUE(tick->activeSelf()) << "the bought boost is picked for this level";

  Click("MenuPlay", "Image/Play");
  ASSERT_TRUE(StepUntil([] { return state() == GameState::Playing; }, 10)) << session.error();
  EXPECT_EQ(InitScript::GetBoost(BoostType::Packages), 2) << "one unit goes into the level";
  int packages = 0;
  // The board is copied at this moment, right as play starts, so the count is taken before any
  // move can make or use up a package.
  const nlohmann::ordered_json board = session.Describe()["board"];
  for (const auto& row : board["cells"])
    for (const auto& cell : row)
      if (cell.contains("item") && !cell["item"].is_null() && cell["item"]["kind"] == "PACKAGE")
        ++packages;
  // One ticked boost sets BoostPackage to 2, so two packages are expected for the one unit spent.
  // The check is a lower bound and leaves room for others on the board.
  EXPECT_GE(packages, 2) << "the boost puts packages on the start board";

  lm().levelData->limit = 60;  // this test is about the journey, not the level's difficulty
  PlayUntilTheLevelEnds();
  // The level may leave Playing well before it reaches Win, so up to a minute of game time is
  // allowed for what comes between.
  ASSERT_TRUE(StepUntil([] { return state() == GameState::Win; }, 60)) << session.error();
  ASSERT_TRUE(StepUntil([&] { return Open("MenuComplete"); }, 5));
  Step(3);
  Shot("result");
  Click("MenuComplete", "Image/Next");
  // The map instance is tested first because the scene is being replaced while this steps; the
  // state alone could be read before the new map exists.
  ASSERT_TRUE(StepUntil([] { return LevelsMap::_instance && state() == GameState::Map; }, 10))
      << session.error();
  EXPECT_GE(LevelsMap::MapProgressManager().LoadLevelStarsCount(1), 1);
  EXPECT_FALSE(LevelsMap::IsLevelLocked(2)) << "the win opens the next level";
  // Guards against opening too much: one win opens one level.
  EXPECT_TRUE(LevelsMap::IsLevelLocked(3));
  // The mascot does not jump to level 2 but needs time to get there, so its place is awaited and
  // not checked at once.
  ASSERT_TRUE(StepUntil([] { return CharacterLevel() == 2; }, 3))
      << "the mascot walks on to the new level";
  EXPECT_EQ(session.error(), "");
}

// Plays two rounds in one scene. The declined round must come first: it ends on the map, where the
// second one starts, while the bought round ends in play and would fail the check at the top of
// the loop.
TEST_F(MenuFlowTest, ALossFromTheMapDeclinedThenBoughtWithGems) {
  for (bool buy : {false, true}) {
    SCOPED_TRACE(buy ? "bought" : "declined");
    ASSERT_EQ(state(), GameState::Map);
    TapMarker(1);
    ASSERT_TRUE(Open("MenuPlay"));
    Step(1.6);
    Click("MenuPlay", "Image/Play");
    ASSERT_TRUE(StepUntil([] { return state() == GameState::Playing; }, 10)) << session.error();
    lm().levelData->limit = 1;
    const auto swap = session.FindMatchingSwap();
    ASSERT_TRUE(swap);
    bool kept = false;
    ASSERT_EQ(session.PlayMove(swap->col, swap->row, swap->delta, kept), "");
    // The swap was chosen from the board's description. If pieces of the previous round were still
    // there, it could point at the wrong ones and be turned back.
    ASSERT_TRUE(kept) << "the move is taken: the last level's pieces are gone";
    ASSERT_TRUE(StepUntil([&] { return Open("PreFailed"); }, 20)) << session.error();
    Step(1);
    if (!buy) {
      Click("PreFailed", "Banner/Buttons/GiveUp");
      ASSERT_TRUE(StepUntil([&] { return Open("MenuFailed"); }, 3));
      Step(0.6);
      Click("MenuFailed", "Image/Map");
      continue;
    }
    InitScript::SetGems(30);
    // The price is read from the level manager before the purchase, so this test holds if the
    // price changes, as long as it stays within 30 gems.
    const int32_t cost = lm().FailedCost;
    Click("PreFailed", "Banner/Buttons/Buy");
    EXPECT_EQ(InitScript::Gems, 30 - cost);
    EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 30 - cost) << "the spend is stored at once";
    ASSERT_TRUE(StepUntil([] { return state() == GameState::Playing; }, 3));
    // The last move left the limit at 0, so after the purchase it equals the extra moves exactly.
    EXPECT_EQ(lm().levelData->limit, lm().ExtraFailedMoves);
    EXPECT_FALSE(Open("PreFailed"));
  }
  EXPECT_EQ(session.error(), "");
}

// Compares two ways out of the pause menu: Play returns to the level, while CloseMenu leaves the
// game in WaitAfterClose.
TEST_F(MenuFlowTest, ThePauseMenuClosesToPlayOnlyThroughItsPlayButton) {
  ReachPlay();
  // Escape during play opens the pause menu, whose opening pauses the session.
  Input::FeedKeyDown(KeyCode::Escape);
  session.Step();
  Input::FeedKeyUp(KeyCode::Escape);
  session.Step();
  ASSERT_TRUE(Open("MenuPause"));
  Step(0.6);
  EXPECT_EQ(state(), GameState::Pause);
  // Play passes through WaitAfterClose and ends in Playing within one call, so reading the state
  // afterwards cannot show the step between. The counter can: it must rise by exactly one.
  const int closedBefore = Entries(GameState::WaitAfterClose);
  Menu("MenuPause")->Play();
  EXPECT_EQ(Entries(GameState::WaitAfterClose), closedBefore + 1);
  EXPECT_EQ(state(), GameState::Playing);
  EXPECT_FALSE(Open("MenuPause"));

  MenuReference::Show("MenuPause");
  Step(0.6);
  ASSERT_EQ(state(), GameState::Pause);
  // The same menu closed without its Play button. The state stops at WaitAfterClose, the one that
  // Play merely passed through.
  Menu("MenuPause")->CloseMenu();
  EXPECT_EQ(state(), GameState::WaitAfterClose);
}

// Runs the score and star coroutines directly on the open result popup, so their timing can be
// checked without winning a level.
TEST_F(MenuFlowTest, TheResultCountsTheScoreUpAndRevealsTheStarsOneByOne) {
  ReachPlay();
  LevelManager::Score = 1234;
  MenuReference::Show("MenuComplete");
  AnimationEventManager* menu = Menu("MenuComplete");
  std::vector<std::string> shown;
  menu->StartCoroutine(menu->ScoreCountUp(1234));
  // The label is read before each step and noted only when it changes. The count goes up by 500
  // and is cut at the final score: 0, 500, 1000, then 1234 and not 1500. Six readings leave room
  // for two repeats.
  for (int i = 0; i < 6; ++i) {
    if (shown.empty() || shown.back() != Text("MenuComplete", "Image/Score"))
      shown.push_back(Text("MenuComplete", "Image/Score"));
    session.Step();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "500", "1000", "1234"}));

  struct Case {
    int32_t stars;
    std::vector<bool> at0, atHalf;  ///< Star1..3 just after the reveal starts, and 0.5 s on
  } cases[] = {{0, {false, false, false}, {false, false, false}},
               {2, {true, false, false}, {true, true, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    MenuReference::Hide("MenuComplete");
    MenuReference::Show("MenuComplete");  // hides the three stars
    menu->StartCoroutine(menu->StarReveal(c.stars));
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Popup("MenuComplete")->Find("Image/Star" + std::to_string(i + 1))->activeSelf(),
                c.at0[i]);
    // Makes 31 steps (0.52 * 60 = 31.2), about 0.517 s, which is just past the half second at
    // which the second star is due.
    Step(0.52);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Popup("MenuComplete")->Find("Image/Star" + std::to_string(i + 1))->activeSelf(),
                c.atHalf[i]);
  }
}

// The store holds -80 for off and 1 for on. Each press must reach both the store and the two
// icons, which swap: the off mark shows while the normal icon is disabled.
TEST_F(MenuFlowTest, TheSoundSwitchStoresTheMixerLevelAndShowsTheOffMark) {
  MenuReference::Show("Settings");
  SceneObject* settings = Popup("Settings");
  SceneObject* off = settings->Find("Sound/Sound/SoundOff");
  UIImage* icon = settings->Find("Sound/Sound")->GetComponent<UIImage>();
  ASSERT_FALSE(off->activeSelf()) << "on at the first launch";
  Click("Settings", "Sound");
  EXPECT_EQ(PlayerPrefs::GetInt("Sound"), -80);
  // Nothing may be left pending after the press, so the choice does not depend on a later save.
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
  EXPECT_TRUE(off->activeSelf());
  EXPECT_FALSE(icon->enabled());
  // Shown again, the switch reads the store.
  MenuReference::Hide("Settings");
  MenuReference::Show("Settings");
  EXPECT_TRUE(off->activeSelf());
  Click("Settings", "Sound");
  EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 1);
  EXPECT_FALSE(off->activeSelf());
  EXPECT_TRUE(icon->enabled());
  EXPECT_EQ(PlayerPrefs::GetInt("Music"), 1) << "the other switch is left alone";
}

// Shows the banner during the bonus phase and lets it close by itself. Entries into Tutorial are
// counted and not just the final state compared, so even a brief pass through that state would be
// noticed.
TEST_F(MenuFlowTest, OnlyTheLevelStartPopupStartsPlay) {
  ReachPlay();
  lm().SetGameStatus(GameState::PreWinAnimations);
  const int tutorials = Entries(GameState::Tutorial);
  MenuReference::Show("PreCompleteBanner");
  Step(2);
  EXPECT_FALSE(Open("PreCompleteBanner")) << "the banner goes by itself";
  EXPECT_EQ(Entries(GameState::Tutorial), tutorials) << "and leaves the bonus phase be";
}

// Runs the same offer for a move limit and a time limit. The limit type decides the icon, the
// caption and the amount granted: 5 moves or 30 seconds.
TEST_F(MenuFlowTest, BuyingTheOfferGrantsMovesOrSecondsOnce) {
  struct Case {
    const char* what;
    LIMIT limit;
    int32_t granted;
    const char* icon;
  } cases[] = {{"moves", LIMIT::MOVES, 5, "moves_icon"}, {"seconds", LIMIT::TIME, 30, "clock"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReachPlay();
    // Must be set before the offer opens, since the popup's icon and caption depend on it.
    lm().levelData->limitType = c.limit;
    InitScript::SetGems(30);
    ReachOffer();
    EXPECT_EQ(Popup("PreFailed")->Find("Banner/Limit/Icon")->GetComponent<UIImage>()->sprite,
              Sprites::Get(c.icon));
    EXPECT_EQ(Text("PreFailed", "Banner/Limit/FailedCount"), "+" + std::to_string(c.granted));
    Click("PreFailed", "Banner/Buttons/Buy");
    // The price is 12 gems: 30 - 12 = 18.
    EXPECT_EQ(InitScript::Gems, 18);
    EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 18) << "stored at once";
    EXPECT_EQ(lm().levelData->limit, c.granted);
    EXPECT_EQ(state(), GameState::PreFailed) << "play goes on once the clip has run";
    // Pressed again while the rest of the clip is running. A second purchase would leave 18 - 12 =
    // 6 gems and double the grant, so both the gems and the limit are checked after it.
    Click("PreFailed", "Banner/Buttons/Buy");
    EXPECT_EQ(InitScript::Gems, 18) << "bought once";
    ASSERT_TRUE(StepUntil([] { return state() == GameState::Playing; }, 2));
    EXPECT_EQ(lm().levelData->limit, c.granted);
    Step(0.1);
    EXPECT_FALSE(Open("PreFailed"));
    // Puts the game back on the map, so the next round's ReachPlay starts a level from there.
    lm().SetGameStatus(GameState::Map);
  }
}

// Five gems do not cover the price of 12. The offer must stay as it was, with its Buy button still
// usable, so that the player can come back to it after the shop.
TEST_F(MenuFlowTest, TooFewGemsOpenTheGemShopAndChangeNothing) {
  ReachPlay();
  InitScript::SetGems(5);
  ReachOffer();
  Click("PreFailed", "Banner/Buttons/Buy");
  EXPECT_EQ(InitScript::Gems, 5);
  EXPECT_EQ(lm().levelData->limit, 0);
  EXPECT_TRUE(Open("GemsShop"));
  Step(1);
  EXPECT_EQ(state(), GameState::PreFailed);
  EXPECT_TRUE(Open("PreFailed")) << "the offer waits under the shop";
  EXPECT_TRUE(Popup("PreFailed")->Find("Banner/Buttons/Buy")->GetComponent<Button>()->interactable);
}

// Splits the video into its two halves: ShowAds notes which reward is due and closes the offer,
// and ShowReward, called by hand here, pays it out. Between them the game must neither go on nor
// fail.
TEST_F(MenuFlowTest, ARewardedVideoContinuesLikeAPurchaseWithoutAPrice) {
  ReachPlay();
  InitScript::SetGems(30);
  ReachOffer();
  Menu("PreFailed")->ShowAds();
  EXPECT_EQ(InitScript::Instance->currentReward, RewardsType::GetGoOn);
  EXPECT_FALSE(Open("PreFailed"));
  Step(1);
  EXPECT_EQ(state(), GameState::PreFailed) << "no reward yet: the game waits";
  InitScript::ShowReward();
  ASSERT_TRUE(StepUntil([] { return state() == GameState::Playing; }, 2));
  // ReachOffer had set the limit to 0, so 5 is the same grant as a purchase of moves, while the 30
  // gems stay untouched.
  EXPECT_EQ(lm().levelData->limit, 5);
  EXPECT_EQ(InitScript::Gems, 30);
}

// Uses three bombs, two at zero and one with turns left, to tell apart what happens to all of them
// on a purchase and what happens only to those that ran out on a refusal.
TEST_F(MenuFlowTest, TheBombVariantGivesEveryBombTurnsOrExplodesThoseThatRanOut) {
  ReachPlay();
  std::vector<itemTimeBomb*> bombs;
  for (int32_t timer : {0, 0, 3}) {
    SceneObject* o = Instantiate("Prefabs/Items/TimeBomb");
    ASSERT_NE(o, nullptr) << Templates::LastError();
    bombs.push_back(o->GetComponent<itemTimeBomb>());
    bombs.back()->timer = timer;
  }
  session.Step();
  // Sets the timers once more after the bombs' first frame, so the starting values hold whatever
  // that frame did to them.
  for (size_t i = 0; i < bombs.size(); ++i) bombs[i]->timer = i < 2 ? 0 : 3;
  lm().levelData->limit = 7;
  InitScript::SetGems(30);
  ReachOffer(true);
  // ReachOffer has just zeroed the limit. With 7 in it, a grant of moves by mistake would show as
  // 12.
  lm().levelData->limit = 7;
  EXPECT_TRUE(Popup("PreFailed")->Find("Banner/Bomb")->activeSelf());
  EXPECT_FALSE(Popup("PreFailed")->Find("Banner/Limit")->activeSelf());
  Click("PreFailed", "Banner/Buttons/Buy");
  // The purchase adds 5 turns to each timer: 0 becomes 5, and 3 becomes 8.
  EXPECT_EQ(bombs[0]->timer, 5);
  EXPECT_EQ(bombs[1]->timer, 5);
  EXPECT_EQ(bombs[2]->timer, 8) << "also a bomb that had turns left";
  EXPECT_EQ(lm().levelData->limit, 7) << "no moves added";
  ASSERT_TRUE(StepUntil([] { return state() == GameState::Playing; }, 2));

  // Declined with two bombs at zero: both go off, and the level ends with the explosion.
  bombs[0]->timer = bombs[1]->timer = 0;
  ReachOffer(true);
  Click("PreFailed", "Banner/Buttons/GiveUp");
  // A disabled counter text is how the test recognises a bomb that has gone off. The state is
  // still BombFailed then, and GameOver follows later.
  ASSERT_TRUE(StepUntil([&] { return !bombs[0]->counterText()->enabled(); }, 2));
  EXPECT_FALSE(bombs[1]->counterText()->enabled());
  EXPECT_TRUE(bombs[2]->counterText()->enabled());
  EXPECT_EQ(state(), GameState::BombFailed) << "the explosion runs first";
  ASSERT_TRUE(StepUntil([] { return state() == GameState::GameOver; }, 5));
  EXPECT_TRUE(Open("MenuFailed"));
}

// Ticking reserves the boost without spending it: BoostPackage goes to 2 and back to 0 while the
// stock stays at 1. The win test above sees the unit spent once the level has started.
TEST_F(MenuFlowTest, TheLevelStartMenuTicksABoostInStock) {
  PlayerPrefs::SetInt("Packages", 1);
  InitScript::OnLevelClicked(1);
  Step(0.6);
  Click("MenuPlay", "Image/Boosters/Boost1");
  EXPECT_TRUE(Popup("MenuPlay")->Find("Image/Boosters/Boost1/Check")->activeSelf());
  EXPECT_EQ(lm().BoostPackage, 2);
  Click("MenuPlay", "Image/Boosters/Boost1");
  EXPECT_FALSE(Popup("MenuPlay")->Find("Image/Boosters/Boost1/Check")->activeSelf()) << "unticked";
  EXPECT_EQ(lm().BoostPackage, 0);
  EXPECT_EQ(InitScript::GetBoost(BoostType::Packages), 1) << "nothing spent before the level";
}

TEST_F(MenuFlowTest, EscapeClosesTheTopmostPopupOnly) {
  InitScript::OnLevelClicked(1);
  MenuReference::Show("GemsShop");
  Step(0.6);
  Shot("gems-shop");
  // Press and release are fed in separate frames. Without the release, the second call would not
  // be a new press.
  const auto escape = [&] {
    Input::FeedKeyDown(KeyCode::Escape);
    session.Step();
    Input::FeedKeyUp(KeyCode::Escape);
    session.Step();
  };
  escape();
  EXPECT_FALSE(Open("GemsShop"));
  EXPECT_TRUE(Open("MenuPlay"));
  escape();
  EXPECT_FALSE(Open("MenuPlay"));
  EXPECT_EQ(state(), GameState::Map);
}

// The balance goes from 20 to 20 + 550 = 570. It is checked in the store with no changes pending,
// so a bought pack is already kept when the shop is gone.
TEST_F(MenuFlowTest, AGemPackIsStoredBeforeTheShopCloses) {
  InitScript::SetGems(20);
  MenuReference::Show("GemsShop");
  Step(0.6);
  EXPECT_EQ(Text("GemsShop", "Image/Balance/Gems"), "20");
  EXPECT_EQ(Text("GemsShop", "Image/Packs/Pack2/Count"), "x 550");
  Click("GemsShop", "Image/Packs/Pack2/Buy");
  EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 570);
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
  EXPECT_FALSE(Open("GemsShop"));
}

// Both buttons start a new session, recognised by a changed SessionSerial. Next ends on the map
// with level 2 chosen, while Again goes straight back into play.
TEST_F(MenuFlowTest, TheResultOpensTheMapWithTheNextLevelOrPlaysTheLevelAgain) {
  ReachPlay();
  lm().stars = 1;
  lm().SetGameStatus(GameState::Win);
  ASSERT_TRUE(Open("MenuComplete"));
  Step(0.6);
  // Must be read before the click; afterwards there would be no old value to compare with.
  uint64_t session0 = LevelManager::SessionSerial();
  Click("MenuComplete", "Image/Next");
  ASSERT_TRUE(StepUntil([&] { return LevelManager::SessionSerial() != session0; }, 1));
  Step(0.1);
  EXPECT_EQ(PlayerPrefs::GetInt(LevelManager::kOpenLevelKey), 2);
  EXPECT_TRUE(CrosssceneData::openNextLevel);
  EXPECT_EQ(session.world().activeScene(), "game");
  EXPECT_EQ(state(), GameState::Map);
  EXPECT_EQ(session.world().Find("CanvasGlobal/Loading"), nullptr) << "gone with the old scene";

  ReachPlay();
  lm().SetGameStatus(GameState::GameOver);
  ASSERT_TRUE(Open("MenuFailed"));
  Step(0.6);
  // Read after ReachPlay, so the one life that is missing later was spent by Again and not by the
  // first start.
  const int32_t lives = InitScript::GetLife();
  session0 = LevelManager::SessionSerial();
  Click("MenuFailed", "Image/Again");
  ASSERT_TRUE(StepUntil([&] { return LevelManager::SessionSerial() != session0; }, 1));
  ASSERT_TRUE(StepUntil([] { return state() == GameState::Playing; }, 10)) << session.error();
  EXPECT_EQ(InitScript::GetLife(), lives - 1) << "a new start costs a life";
}

// First checks the popup mascot's pose for a table of popups and star counts, then the separate
// mascot on the board, whose poses end one at a time.
TEST_F(MenuFlowTest, TheMascotTakesThePoseOfThePopupAndTheStars) {
  ReachPlay();
  struct Case {
    const char* popup;
    int32_t stars;
    const char* pose;
    bool legs;
  } cases[] = {{"MenuComplete", 1, PimScript::OPEN_HAND, false},
               {"MenuComplete", 2, PimScript::POSE_BEL, false},
               {"MenuComplete", 3, PimScript::OKEY_HAND, false},
               {"PreFailed", 0, PimScript::OPEN_HAND, true},
               {"MenuFailed", 0, PimScript::OPEN_HAND, false}};
  PimScript* pim = AnimationEventManager::Pim();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.popup) + " " + std::to_string(c.stars));
    // Set before the popup is shown, because the result's pose depends on the stars: one, two and
    // three each have their own.
    lm().stars = c.stars;
    MenuReference::Show(c.popup);
    Step(0.4);
    EXPECT_TRUE(pim->gameObject()->activeInHierarchy());
    EXPECT_EQ(pim->gameObject()->parent()->parent(), Popup(c.popup)) << "in its character area";
    // The flag is compared with the pose by address, not by text. The table must therefore use the
    // PimScript constants; a literal with the same spelling might not match. Testing all three
    // flags also shows that the previous popup's pose was cleared.
    for (const char* flag : {PimScript::OPEN_HAND, PimScript::POSE_BEL, PimScript::OKEY_HAND})
      EXPECT_EQ(pim->Flag(flag), flag == c.pose) << flag;
    EXPECT_EQ(pim->LegsMasked(), !c.legs);
    MenuReference::Hide(c.popup);
  }
  // Closed, the popup takes the mascot with it.
  MenuReference::Show("MenuFailed");
  Step(0.4);
  ASSERT_TRUE(pim->Flag(PimScript::OPEN_HAND));
  Menu("MenuFailed")->CloseMenu();
  EXPECT_FALSE(pim->gameObject()->activeInHierarchy());
  EXPECT_FALSE(pim->Flag(PimScript::OPEN_HAND));
  EXPECT_EQ(state(), GameState::Map);

  // The board mascot's passing poses end by themselves.
  PimScript* board = MenuReference::THIS->pimGame.get();
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->isNeedAutoAnimation());
  // Two poses are set at once. The first OnAnimationEnd ends WOW and leaves OKEY_HAND, which takes
  // a second call.
  board->startWoW();
  board->startOkeyHand();
  board->OnAnimationEnd();
  EXPECT_FALSE(board->Flag(PimScript::WOW));
  EXPECT_TRUE(board->Flag(PimScript::OKEY_HAND));
  board->OnAnimationEnd();
  EXPECT_FALSE(board->Flag(PimScript::OKEY_HAND));
}

// Works without the game scene: the canvas holds nothing but a bare MenuReference, so PrePlay
// cannot be found. The level must still reach Playing, and the session's error must name the
// popup.
TEST(MenuRegistryTest, AMissingPopupIsReportedAndTheLevelMovesOn) {
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ShippedData()));
  session.world().CreateObject("CanvasGlobal")->AddComponent<MenuReference>();
  ASSERT_TRUE(LevelManager::StartTestLevel(1));
  ASSERT_TRUE(session.world().StepUntil(
      [] { return LevelManager::GetGameStatus() == GameState::Playing; }, 10, 1.0 / 60))
      << session.error();
  EXPECT_NE(session.error().find("no popup \"PrePlay\""), std::string::npos) << session.error();
}

}  // namespace
}  // namespace cascade
