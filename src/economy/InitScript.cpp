/*
 * Keeps the player's lives, gems and boosts and writes changes to them to the preference store at
 * once. Awake loads lives and gems and grants the starting amounts on the first launch; pausing,
 * quitting and disabling store the life timer and, when the server time is known, the exit moment.
 * Subscriptions made in OnEnable lead map clicks and arrivals to OpenMenuPlay, which stores the
 * level number before it asks the session to load. Rewards arrive by message and are granted by
 * the kind that the instance holds.
 */
#include "economy/InitScript.h"

#include <algorithm>

#include "core/LevelManager.h"
#include "economy/ServerTime.h"
#include "level/CrosssceneData.h"
#include "level/LoadingManager.h"
#include "map/LevelsMap.h"
#include "menus/AnimationEventManager.h"
#include "menus/MenuReference.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/EventSystem.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr const char* kCashSound = "cash";
constexpr const char* kClickSound = "click";

bool NoDate(const std::string& text) {
  return text.empty() || text == kDefaultDateText;
}

}  // namespace

float InitScript::TimePerLife() {
  // Without an instance the wait is 15 * 60 + 60 = 960 seconds, or 16 minutes.
  if (!Instance) return 15 * 60 + 60;
  return Instance->TotalTimeForRestLifeHours * 3600 + Instance->TotalTimeForRestLifeMin * 60 +
         Instance->TotalTimeForRestLifeSec;
}

bool InitScript::TimerHasHours() {
  return Instance && Instance->TotalTimeForRestLifeHours != 0;
}

void InitScript::StoreLifes() {
  PlayerPrefs::SetInt("Lifes", lifes);
  PlayerPrefs::Save();
}

void InitScript::StoreGems() {
  PlayerPrefs::SetInt("Gems", Gems);
  PlayerPrefs::Save();
}

int32_t InitScript::GetLife() {
  // A count above the cap is cut down and saved here, so this getter can write to the preference
  // store.
  if (lifes > CapOfLife) {
    lifes = CapOfLife;
    StoreLifes();
  }
  return lifes;
}

void InitScript::SpendLife(int32_t count) {
  if (lifes <= 0) return;
  // Time spent with every life is not owed to anyone: the wait for the next life starts now.
  if (lifes >= CapOfLife && ServerTime::dateReceived) DateOfExit = ServerTime::NowText();
  // Stops at zero: spending 3 of 2 lives leaves 0.
  lifes = std::max(0, lifes - count);
  StoreLifes();
}

void InitScript::AddLife(int32_t count) {
  // Stops at the cap: with a cap of 5, adding 3 to 4 lives gives 5.
  lifes = std::min(CapOfLife, lifes + count);
  StoreLifes();
}

void InitScript::RestoreLifes() {
  lifes = CapOfLife;
  StoreLifes();
}

void InitScript::AddGems(int32_t count) {
  Gems += count;
  StoreGems();
}

void InitScript::SetGems(int32_t count) {
  Gems = count;
  StoreGems();
}

void InitScript::SpendGems(int32_t count) {
  Gems -= count;
  StoreGems();
  Audio::PlayOneShot(kCashSound);
}

int32_t InitScript::GetBoost(BoostType type) {
  // The text of the boost's kind is the preference key, so changing that text would lose the
  // counts players have stored.
  return PlayerPrefs::GetInt(ToString(type));
}

// The unnamed second parameter is ignored: this only raises the stored count and takes no gems.
void InitScript::BuyBoost(BoostType type, int32_t, int32_t count) {
  PlayerPrefs::SetInt(ToString(type), GetBoost(type) + count);
  PlayerPrefs::Save();
}

void InitScript::SpendBoost(BoostType type) {
  PlayerPrefs::SetInt(ToString(type), GetBoost(type) - 1);
  PlayerPrefs::Save();
}

void InitScript::ShowGemsReward(int32_t amount) {
  AddGems(amount);
  MenuReference::Show("Reward");
}

void InitScript::ShowReward() {
  // Without an instance the reward falls back to a refill of lives.
  const RewardsType reward = Instance ? Instance->currentReward : RewardsType::GetLifes;
  switch (reward) {
    case RewardsType::GetLifes:
      RestoreLifes();
      MenuReference::Show("Reward");
      MenuReference::Hide("LiveShop");
      break;
    case RewardsType::GetGems:
      ShowGemsReward(Instance ? Instance->rewardedGems : 5);
      MenuReference::Hide("GemsShop");
      break;
    case RewardsType::GetGoOn:
      // The continue offer goes on as if bought, without a price.
      if (SceneObject* offer = MenuReference::Popup("PreFailed"))
        if (auto* menu = offer->GetComponent<AnimationEventManager>()) menu->GoOnFailed();
      break;
    // The bonus wheel takes its own reward.
    case RewardsType::FreeAction:
      break;
  }
}

void InitScript::PurchaseSucceded() {
  AddGems(waitedPurchaseGems);
  // Cleared once credited, so that a repeated success report adds 0 gems.
  waitedPurchaseGems = 0;
  Audio::PlayOneShot(kCashSound);
}

void InitScript::SaveLevelStarsCount(int32_t level, int32_t stars) {
  Log::Trace("InitScript", "Stars count " + std::to_string(stars) + " of level " +
                               std::to_string(level) + " saved.");
  LevelsMap::MapProgressManager().SaveLevelStarsCount(level, stars);
}

void InitScript::ShowRate() {
  ++rateShown;
  MenuReference::Show("Rate");
}

void InitScript::OnLevelClicked(int32_t number) {
  // A click over the UI is dropped, so that pressing a button does not also open the level beneath
  // it.
  if (EventSystem::IsPointerOverUI()) return;
  if (MenuReference::IsOpen("MenuPlay") || MenuReference::IsOpen("GemsShop") ||
      MenuReference::IsOpen("LiveShop") || MenuReference::IsOpen("BoostShop"))
    return;
  Audio::PlayOneShot(kClickSound);
  OpenMenuPlay(number);
}

void InitScript::OpenMenuPlay(int32_t number) {
  // OnLevelReached reads this same key to find the level to open.
  PlayerPrefs::SetInt(LevelManager::kOpenLevelKey, number);
  PlayerPrefs::Save();
  if (LevelManager* lm = LevelManager::THIS) {
    lm->MenuPlayEvent();
    lm->LoadLevel();
  }
  // Cleared so that a later OnLevelReached does not open the menu again by itself.
  CrosssceneData::openNextLevel = false;
  MenuReference::Show("MenuPlay");
}

void InitScript::OnLevelReached() {
  const int32_t open = PlayerPrefs::GetInt(LevelManager::kOpenLevelKey);
  // Opens the menu only for a level within the total: with 100 levels, 100 still opens and 101
  // does not.
  if (CrosssceneData::openNextLevel && CrosssceneData::totalLevels >= open) OpenMenuPlay(open);
}

void InitScript::StoreTimer() {
  // A timer at zero or below is not written, so the value stored before stays in place; OnDisable
  // writes it whatever it is.
  if (RestLifeTimer > 0) PlayerPrefs::SetFloat("RestLifeTimer", RestLifeTimer);
  PlayerPrefs::SetInt("Lifes", lifes);
  // Without a time from the server there is no moment to store; the last one stays.
  if (ServerTime::dateReceived) {
    DateOfExit = ServerTime::NowText();
    PlayerPrefs::SetString("DateOfExit", DateOfExit);
  }
  PlayerPrefs::Save();
}

void InitScript::OnApplicationPause(bool paused) {
  // Only going into the pause stores the timer; coming back from it does nothing here.
  if (paused && Instance) StoreTimer();
}

void InitScript::OnApplicationQuit() {
  if (Instance) StoreTimer();
}

void InitScript::delayedCall(float seconds, std::function<void()> action) {
  StartCoroutine(DelayedCall(seconds, std::move(action)));
}

// The action is taken by value so that the routine's own frame holds it across the wait; a
// reference could dangle by the time it runs.
Routine InitScript::DelayedCall(float seconds, std::function<void()> action) {
  co_await WaitForSeconds(seconds);
  if (action) action();
}

void InitScript::Read(RecordReader& r, TemplateContext&) {
  r.Read("CapOfLife", CapOfLife);
  r.Read("TotalTimeForRestLifeHours", TotalTimeForRestLifeHours);
  r.Read("TotalTimeForRestLifeMin", TotalTimeForRestLifeMin);
  r.Read("TotalTimeForRestLifeSec", TotalTimeForRestLifeSec);
  r.Read("FirstGems", FirstGems);
  r.Read("ShowRateEvery", ShowRateEvery);
  r.Read("RateURL", RateURL);
  r.Read("RateURLIOS", RateURLIOS);
  r.Read("rewardedGems", rewardedGems);
  r.Read("losingLifeEveryGame", losingLifeEveryGame);
}

void InitScript::Awake() {
  Instance = this;
  // Rewarded-video buttons hand their reward over by this message.
  RegisterMessage("ShowReward", [](const std::string&) { ShowReward(); });
  RestLifeTimer = PlayerPrefs::GetFloat("RestLifeTimer");
  DateOfExit = PlayerPrefs::GetString("DateOfExit");
  // Before the first answer there is no server time to stand in for a missing one; the life
  // timer's catch-up fills it once the time is known.
  if (NoDate(DateOfExit) && ServerTime::dateReceived) DateOfExit = ServerTime::NowText();
  Gems = PlayerPrefs::GetInt("Gems");
  lifes = PlayerPrefs::GetInt("Lifes");
  // The key's spelling is part of the players' stored data: changing it would make every existing
  // player look new and reset their lives and gems.
  if (PlayerPrefs::GetInt("Lauched") == 0) {
    lifes = CapOfLife;
    PlayerPrefs::SetInt("Lifes", lifes);
    Gems = FirstGems;
    PlayerPrefs::SetInt("Gems", Gems);
    PlayerPrefs::SetInt("Music", 1);
    PlayerPrefs::SetInt("Sound", 1);
    PlayerPrefs::SetInt("Lauched", 1);
    PlayerPrefs::Save();
  }
  // Filled in only while it is zero, so a total that is already set is kept.
  if (CrosssceneData::totalLevels == 0)
    CrosssceneData::totalLevels = LoadingManager::GetLastLevelNum();
}

void InitScript::OnEnable() {
  // The handlers capture nothing; `this` is passed as the owner, under which OnDisable removes all
  // three subscriptions.
  Application::OnPause().Subscribe([](bool paused) { OnApplicationPause(paused); }, this);
  LevelsMap::LevelSelected.Subscribe(
      [](LevelsMap*, const LevelReachedEventArgs& e) { OnLevelClicked(e.Number()); }, this);
  LevelsMap::OnLevelReached.Subscribe([] { OnLevelReached(); }, this);
}

void InitScript::OnDisable() {
  Application::OnPause().UnsubscribeOwner(this);
  LevelsMap::LevelSelected.UnsubscribeOwner(this);
  LevelsMap::OnLevelReached.UnsubscribeOwner(this);
  PlayerPrefs::SetFloat("RestLifeTimer", RestLifeTimer);
  PlayerPrefs::SetInt("Lifes", lifes);
  if (ServerTime::dateReceived) {
    DateOfExit = ServerTime::NowText();
    PlayerPrefs::SetString("DateOfExit", DateOfExit);
  }
  PlayerPrefs::Save();
}

void InitScript::OnDestroy() {
  // Cleared only if it still points here, so that destroying an older object leaves a newer
  // instance registered.
  if (Instance == this) Instance = nullptr;
}

}  // namespace cascade
