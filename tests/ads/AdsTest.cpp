// The ad hooks: counted ad moments, the ad settings, the rewarded-video buttons and the desktop
// stand-in network that grants their videos.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "ads/AdsManager.h"
#include "ads/AdsMediation.h"
#include "ads/ShowAdsByButton.h"
#include "ads/VideoButtonMap.h"
#include "economy/InitScript.h"
#include "level/LevelTestData.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

using nlohmann::json;

constexpr double kDt = 1.0 / 60;
constexpr int kRewardedGems = 5;

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemory();
    Time::Reset();
    RegisterGameComponents();
    Templates::ClearCache();
    InitScript::Gems = 0;
    world = std::make_unique<World>();
  }

  /// Writes the ad settings; the stand-in network takes one game second per wait.
  void Settings(bool grant) {
    root.Write("Scriptable/AdManagerScriptable.json",
               json{{"desktopGrantRewarded", grant}, {"desktopRewardedSeconds", 1}});
  }
  /// The ad manager and the economy, as the game controller carries them.
  void Launch() {
    ASSERT_NE(Templates::InstantiateJson(json::parse(R"({"name": "GameController", "children": [
        {"name": "Economy", "components": [{"type": "InitScript", "FirstGems": 0, "rewardedGems": 5}]},
        {"name": "AdsManager", "components": [{"type": "AdsManager"}, {"type": "AdsMediation"}]}
      ]})"),
                                         "controller.json"),
              nullptr)
        << Templates::LastError();
    world->Frame(kDt);
    ASSERT_NE(AdsManager::THIS, nullptr);
  }
  /// A rewarded-video button whose watched video hands the reward to the economy.
  SceneObject* RewardButton(bool check, const std::string& firstCall = "ShowRewardedAd") {
    json button = {{"name", "Video"},
                   {"components",
                    {{{"type", "Button"}, {"onClick", {{{"target", ""}, {"method", firstCall}}}}},
                     {{"type", "ShowAdsByButton"},
                      {"placement", "GetGems"},
                      {"checkRewardedAvailable", check},
                      {"OnRewaredeShown",
                       {{{"target", "/GameController/Economy"}, {"method", "ShowReward"}}}}}}}};
    SceneObject* o = Templates::InstantiateJson(button, "button.json");
    EXPECT_NE(o, nullptr) << Templates::LastError();
    return o;
  }
  static bool Visible(SceneObject* o) {
    const CanvasGroup* g = o->GetComponent<CanvasGroup>();
    return g && g->alpha == 1 && g->interactable && g->blocksRaycasts;
  }
  static void Click(SceneObject* o) { o->GetComponent<Button>()->onClick(); }

  test::TempDataRoot root;
  std::unique_ptr<World> world;
};

TEST_F(AdsTest, EveryEntryOfAConfiguredStateIsCountedAndNothingIsShown) {
  root.Write("Scriptable/AdManagerScriptable.json", json::parse(R"({"adsEvents": [
      {"gameEvent": "Playing", "adType": "Interstitial", "everyLevel": 2},
      {"gameEvent": 10, "adType": "Video"}]})"));
  Launch();
  LogCapture log;
  AdsManager& ads = *AdsManager::THIS;
  for (GameState s : {GameState::Playing, GameState::Map, GameState::Playing, GameState::Playing})
    ads.CheckAdsEvents(s);
  ASSERT_EQ(ads.adsEvents.size(), 2u);
  EXPECT_EQ(ads.adsEvents[0].calls, 3);
  EXPECT_EQ(ads.adsEvents[1].gameEvent, GameState::Win);
  EXPECT_EQ(ads.adsEvents[1].calls, 0);
  EXPECT_FALSE(log.Contains("interstitial")) << "counting shows nothing";
  EXPECT_FALSE(ads.enableInterstitial || ads.enableVideo || ads.enableMediation);
}

TEST_F(AdsTest, BadSettingsAreReportedByFileAndFieldAndLeaveTheDefaults) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {R"({"adsEvents": [{"gameEvent": "Playng"}]})", "adsEvents[0].gameEvent"},
      {R"({"adsEvents": [{"gameEvent": "Win", "calls": 3}]})", "adsEvents[0].calls"},
      {R"({"adsEvents": [{"gameEvent": "Win", "adType": 7}]})", "adsEvents[0].adType"},
      {R"({"desktopRewardedSeconds": -1})", "desktopRewardedSeconds"},
      {R"({"desktopGrantRewarded": "yes"})", "desktopGrantRewarded"},
      {R"({"adsEvents": [)", "AdManagerScriptable.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    root.Write("Scriptable/AdManagerScriptable.json", std::string(c.text));
    World w;
    LogCapture log;
    SceneObject* o = w.CreateObject("AdsManager");
    AdsManager* ads = o->AddComponent<AdsManager>();
    EXPECT_TRUE(log.Contains("AdManagerScriptable.json"))
        << (log.entries.empty() ? "" : log.entries[0].Text());
    EXPECT_TRUE(log.Contains(c.field));
    EXPECT_TRUE(ads->adsEvents.empty());
    EXPECT_EQ(ads->adsSettings.desktopGrantRewarded, AdManagerScriptable::kDesktopBuild);
  }
}

TEST_F(AdsTest, AMediationKeyThatIsNotFortyEightHexDigitsNamesTheFieldButNeverTheKey) {
  const std::string good(48, 'a'), secret = "0123456789abcdef0123456789abcdef0123456789abcdeZ";
  json tree = {
      {"name", "M"},
      {"components", {{{"type", "AdsMediation"}, {"appKeyAndroid", good}, {"appKeyIOS", secret}}}}};
  EXPECT_EQ(Templates::InstantiateJson(tree, "ads.json"), nullptr);
  const std::string& error = Templates::LastError();
  EXPECT_NE(error.find("ads.json"), std::string::npos) << error;
  EXPECT_NE(error.find("appKeyIOS"), std::string::npos) << error;
  EXPECT_EQ(error.find(secret), std::string::npos) << "the key is a credential";
  tree["components"][0]["appKeyIOS"] = good;
  SceneObject* o = Templates::InstantiateJson(tree, "ads.json");
  ASSERT_NE(o, nullptr) << Templates::LastError();
  EXPECT_EQ(o->GetComponent<AdsMediation>()->appKeyIOS, good);
}

TEST_F(AdsTest, TheFirstInstancesSurviveSceneLoadsAndLaterOnesRemoveThemselves) {
  Settings(true);
  world->SetSceneLoader([](World&, const std::string&) {
    return Templates::InstantiateJson(json::parse(R"({"name": "GameController", "children": [
        {"name": "AdsManager", "components": [{"type": "AdsManager"}, {"type": "AdsMediation"}]},
        {"name": "After"}]})"),
                                      "scene.json") != nullptr;
  });
  ASSERT_TRUE(world->LoadSceneNow("game"));
  world->Frame(kDt);
  AdsManager* first = AdsManager::THIS;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AdsMediation::THIS, first->GetComponent<AdsMediation>());
  ASSERT_NE(world->Find("GameController/After"), nullptr) << "the siblings are all there";
  world->LoadScene("game");
  world->Frame(kDt);
  world->Frame(kDt);
  EXPECT_EQ(AdsManager::THIS, first);
  EXPECT_EQ(world->FindObjectsOfType<AdsManager>(true).size(), 1u);
  EXPECT_EQ(world->FindObjectsOfType<AdsMediation>(true).size(), 1u);
  EXPECT_NE(world->Find("GameController/After"), nullptr) << "the new scene is whole";
}

TEST_F(AdsTest, ACheckedRewardedButtonIsHiddenUntilAVideoIsReady) {
  const struct {
    bool grant, check;
    const char* firstCall;
    bool hiddenAtStart, shownLater;
  } cases[] = {
      {false, true, "ShowRewardedAd", true, false},  // no video ever: it stays hidden
      {true, true, "ShowRewardedAd", true, true},
      {true, false, "ShowRewardedAd", false, true},  // not checked: always there
      {false, true, "Close", false, true},           // its click is something else
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grant ? "grant " : "no grant ") + (c.check ? "checked " : "") +
                 c.firstCall);
    Settings(c.grant);
    world = std::make_unique<World>();
    Launch();
    SceneObject* button = RewardButton(c.check, c.firstCall);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(!Visible(button), c.hiddenAtStart);
    world->Step(5, kDt);
    EXPECT_EQ(Visible(button), c.shownLater);
    button->SetActive(false);
    button->SetActive(true);
    world->Frame(kDt);
    EXPECT_EQ(Visible(button), c.shownLater) << "activated again, it asks again";
  }
}

TEST_F(AdsTest, AWatchedVideoGrantsTheButtonsRewardOnceAfterItsWait) {
  Settings(true);
  Launch();
  SceneObject* button = RewardButton(true);
  ASSERT_NE(button, nullptr);
  world->Step(1.2, kDt);
  ASSERT_TRUE(AdsManager::THIS->GetRewardedReady());
  InitScript::Instance->currentReward = RewardsType::GetLifes;
  int shown = 0;
  AdsManager::OnRewardedShown.Subscribe([&] { ++shown; }, this);
  Click(button);
  Click(button);  // a second press while the video plays changes nothing
  EXPECT_FALSE(AdsManager::THIS->GetRewardedReady());
  world->Step(0.8, kDt);
  EXPECT_EQ(InitScript::Gems, 0) << "not before the video was watched";
  world->Step(0.4, kDt);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(InitScript::Gems, kRewardedGems) << "the button's placement, not the last reward";
  world->Step(3, kDt);
  EXPECT_EQ(InitScript::Gems, kRewardedGems);
  EXPECT_TRUE(AdsManager::THIS->GetRewardedReady()) << "the next video has loaded";
  AdsManager::OnRewardedShown.UnsubscribeOwner(this);
}

TEST_F(AdsTest, WithoutGrantsAClickOnlyLogsTheRequest) {
  Settings(false);
  Launch();
  SceneObject* button = RewardButton(false);
  ASSERT_NE(button, nullptr);
  LogCapture log;
  Click(button);
  world->Step(5, kDt);
  EXPECT_TRUE(log.Contains("rewarded video asked for, none is ready"));
  EXPECT_EQ(InitScript::Gems, 0);
}

TEST_F(AdsTest, TheMapVideoButtonShowsItselfAndPaysGems) {
  Settings(true);
  Launch();
  SceneObject* o = Templates::InstantiateJson(json::parse(R"({"name": "MapVideo", "components": [
      {"type": "Animator"},
      {"type": "Button", "interactable": false, "onClick": [{"target": "", "method": "ShowVideoAds"}]},
      {"type": "VideoButtonMap"}]})"),
                                              "map.json");
  ASSERT_NE(o, nullptr) << Templates::LastError();
  auto* button = o->GetComponent<Button>();
  auto* anim = o->GetComponent<Animator>();
  EXPECT_TRUE(button->interactable);
  world->Step(1.9, kDt);
  EXPECT_FALSE(anim->IsTriggerSet("show"));
  world->Step(0.2, kDt);
  EXPECT_TRUE(anim->IsTriggerSet("show"));
  button->onClick();
  EXPECT_EQ(InitScript::Instance->currentReward, RewardsType::GetGems);
  world->Step(1.1, kDt);
  EXPECT_EQ(InitScript::Gems, kRewardedGems);
  o->GetComponent<VideoButtonMap>()->Hide();
  EXPECT_FALSE(button->interactable);
}

}  // namespace
}  // namespace cascade
