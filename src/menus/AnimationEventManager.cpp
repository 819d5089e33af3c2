/*
 * Runs the popups of the game: what they show on opening, where the mascot stands, what their
 * buttons do and where the player goes on closing. Messages arrive by name, and many handlers then
 * branch on the name of the scene object they sit on, so renaming a popup object changes its
 * behaviour. OnEnable prepares the content, OnStartAnim and startCharAnim place and pose the
 * mascot, OnFinished acts once the opening is over, and most buttons end in CloseMenu. Two flags
 * carry the rate screen's presence and a hidden mascot from one popup to another.
 */
#include "menus/AnimationEventManager.h"

#include <algorithm>
#include <cstdlib>

#include "boosts/BoostIcon.h"
#include "core/LevelManager.h"
#include "core/LoadSettings.h"
#include "core/RestartLevel.h"
#include "economy/InitScript.h"
#include "level/CrosssceneData.h"
#include "level/LevelData.h"
#include "menus/MapSwitcher.h"
#include "menus/MenuReference.h"
#include "menus/PimScript.h"
#include "menus/PreFailed.h"
#include "platform/Animator.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr const char* kClickSound = "click";
constexpr const char* kSwishSound = "swish2";
constexpr const char* kTimeOutSound = "timeOut";
constexpr const char* kGameOverSound = "gameOver2";
constexpr const char* kLoadingOverlay = "Loading";
constexpr const char* kMainScene = "main";
constexpr const char* kGameScene = "game";
// These are the values stored for a switch, and reading them back tests for above zero. The mixer
// gets 0 for on, not this 1.
constexpr int32_t kMixerOn = 1;
constexpr int32_t kMixerOff = -80;

bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

bool Contains(const std::string& s, const char* part) {
  return s.find(part) != std::string::npos;
}

// Accepts null, so the result of a Find can be passed straight in and a popup lacking that child
// is skipped.
void SetActive(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

/// The number a label shows, without a leading "x " ("x 100" → 100); 0 when it shows none.
int32_t NumberIn(SceneObject* label) {
  const UIText* text = label ? label->GetComponent<UIText>() : nullptr;
  if (!text) return 0;
  std::string s = text->text;
  if (StartsWith(s, "x ")) s = s.substr(2);
  // Parsing stops at the first character that is not part of the number, and text that starts with
  // no number gives 0.
  return static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10));
}

void SetText(SceneObject* o, const std::string& value) {
  if (UIText* t = o ? o->GetComponent<UIText>() : nullptr) t->text = value;
}

void SetState(GameState state) {
  if (LevelManager* lm = LevelManager::THIS) lm->SetGameStatus(state);
}

// Walks up the parents from the object itself, so an object counts as inside itself; null is
// inside nothing.
bool Inside(const SceneObject* o, const SceneObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

bool PimVisible(const PimScript* pim) {
  return pim && pim->gameObject()->activeSelf();
}

}  // namespace

// ---- The level start -----------------------------------------------------------------------

void AnimationEventManager::StartGame() {
  // The life is spent before the level is prepared. With DebugSettings.AI set, the level starts
  // even at zero lives; otherwise an empty stock opens the life shop and the game status stays as
  // it was.
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  if (InitScript::GetLife() > 0 || lm->DebugSettings.AI) {
    InitScript::SpendLife(1);
    lm->SetGameStatus(GameState::PrepareGame);
  } else {
    MenuReference::Show("LiveShop");
  }
}

// Null until the menu reference exists, so callers check the result before using it.
PimScript* AnimationEventManager::Pim() {
  return MenuReference::THIS ? MenuReference::THIS->pim.get() : nullptr;
}

// ---- Authored values and messages ----------------------------------------------------------

void AnimationEventManager::Read(RecordReader& r, TemplateContext&) {
  r.Read("PlayOnEnable", PlayOnEnable);
  r.Read("WaitForPickupFriends", WaitForPickupFriends);
  r.Read("WaitForAksFriends", WaitForAksFriends);
  r.Read("parameters", parameters);
}

// Connects message names to methods through two adapters: one drops the message argument, the
// other resolves it to a scene object with Arg. The strings are separate from the method names, so
// renaming a method must not change the string that senders use. BuyBoost is not registered
// because its typed arguments and callback do not fit a text message.
void AnimationEventManager::Awake() {
  const auto plain = [this](const char* name, void (AnimationEventManager::*fn)()) {
    RegisterMessage(name, [this, fn](const std::string&) { (this->*fn)(); });
  };
  const auto withObject = [this](const char* name,
                                 void (AnimationEventManager::*fn)(SceneObject*)) {
    RegisterMessage(name, [this, fn](const std::string& arg) { (this->*fn)(Arg(arg)); });
  };
  plain("Play", &AnimationEventManager::Play);
  plain("PlayTutorial", &AnimationEventManager::PlayTutorial);
  plain("Next", &AnimationEventManager::Next);
  plain("Again", &AnimationEventManager::Again);
  plain("BackToMap", &AnimationEventManager::BackToMap);
  plain("BuyGems", &AnimationEventManager::BuyGems);
  plain("BuyLifeShop", &AnimationEventManager::BuyLifeShop);
  plain("GoOnFailed", &AnimationEventManager::GoOnFailed);
  plain("GiveUp", &AnimationEventManager::GiveUp);
  plain("ShowAds", &AnimationEventManager::ShowAds);
  plain("GoRate", &AnimationEventManager::GoRate);
  plain("PrivacyAccepted", &AnimationEventManager::PrivacyAccepted);
  plain("Info", &AnimationEventManager::Info);
  plain("ShowInfo", &AnimationEventManager::ShowInfo);
  plain("SwishSound", &AnimationEventManager::SwishSound);
  plain("CloseMenu", &AnimationEventManager::CloseMenu);
  plain("OnStartAnim", &AnimationEventManager::OnStartAnim);
  plain("startCharAnim", &AnimationEventManager::startCharAnim);
  plain("OnFinished", &AnimationEventManager::OnFinished);
  plain("WaitForGiveUp", &AnimationEventManager::WaitForGiveUp);
  withObject("Buy", &AnimationEventManager::Buy);
  withObject("BuyLife", &AnimationEventManager::BuyLife);
  withObject("BuyFailed", &AnimationEventManager::BuyFailed);
  withObject("SoundOff", &AnimationEventManager::SoundOff);
  withObject("MusicOff", &AnimationEventManager::MusicOff);
  withObject("OpneMenu", &AnimationEventManager::OpneMenu);
}

const std::string& AnimationEventManager::Name() const {
  return gameObject()->name;
}

// Looks below this popup first and then below its parent, so a message can also name a
// neighbouring popup. An empty or unknown path gives null, which the handlers receive as it is.
SceneObject* AnimationEventManager::Arg(const std::string& path) const {
  if (path.empty()) return nullptr;
  if (SceneObject* o = gameObject()->Find(path)) return o;
  SceneObject* canvas = gameObject()->parent();
  return canvas ? canvas->Find(path) : nullptr;
}

// ---- Shown and hidden ----------------------------------------------------------------------

void AnimationEventManager::OnEnable() {
  const std::string& name = Name();
  PimScript* pim = Pim();
  if (name == "PrePlay") {
    // While a rate screen is up the mascot must not show. The flag records that it was hidden
    // here, and OnDisable of the rate popup brings it back.
    if (isRateScreenVisible && PimVisible(pim)) {
      pim->gameObject()->SetActive(false);
      isPimVisible = true;
    }
  } else if (name == "PreFailed") {
    // The failure banner has had its moment; the offer speaks now.
    if (LevelManager* lm = LevelManager::THIS) SetActive(lm->FailedWord.get(), false);
    SetActive(gameObject()->Find("Banner/Buttons/Video"), false);
    // BuyFailed disables this button after a purchase, so it has to be enabled again for the next
    // failure.
    if (SceneObject* buy = gameObject()->Find("Banner/Buttons/Buy"))
      if (auto* button = buy->GetComponent<Button>()) button->interactable = true;
    // WaitForGiveUp may have left the speed at 0, and without the reset the animation would stand
    // still.
    if (auto* animator = GetComponent<Animator>()) {
      animator->speed = 1;
      animator->Play(kFailedAnimation);
    }
  } else if (name == "Settings" || name == "MenuPause") {
    ShowSwitches();
  } else if (name == "GemsShop") {
    // The flag is set just when the mascot was visible, so closing the shop does not reveal one
    // that was hidden beforehand.
    if (PimVisible(pim)) {
      pim->gameObject()->SetActive(false);
      isPimVisible = true;
    }
    SetText(gameObject()->Find("Image/Balance/Gems"), std::to_string(InitScript::Gems));
    if (const LevelManager* lm = LevelManager::THIS) {
      SceneObject* packs = gameObject()->Find("Image/Packs");
      // Stops at the shorter of the two lists: four products and three pack objects fill three
      // packs.
      for (size_t i = 0; packs && i < lm->gemsProducts.size() && i < packs->childCount(); ++i) {
        SceneObject* pack = packs->GetChild(i);
        // Buy reads the amount back from this label through NumberIn, so the "x " prefix here and
        // the one stripped there must stay the same.
        SetText(pack->Find("Count"), "x " + std::to_string(lm->gemsProducts[i].count));
        char price[32];
        std::snprintf(price, sizeof price, "$%.2f", static_cast<double>(lm->gemsProducts[i].price));
        SetText(pack->Find("Buy/Price"), price);
      }
    }
  } else if (name == "MenuComplete") {
    // The stars start hidden because StarReveal shows the earned ones in turn after the opening.
    for (int i = 1; i <= 3; ++i)
      SetActive(gameObject()->Find("Image/Star" + std::to_string(i)), false);
  }
  // Stands outside the chain above and matches by prefix, so differently named rate popups share
  // it.
  if (StartsWith(name, "Rate")) {
    isRateScreenVisible = true;
    if (PimVisible(pim)) {
      pim->gameObject()->SetActive(false);
      isPimVisible = true;
    }
  }
  HideVideo();
}

void AnimationEventManager::OnDisable() {
  // Turns the video button back on while the popup is hidden; the next OnEnable hides it again
  // through HideVideo.
  SetActive(gameObject()->Find("Image/Video"), true);
  const bool rate = StartsWith(Name(), "Rate");
  if (rate) isRateScreenVisible = false;
  // The popups that cover the mascot give it back here. The flag is cleared even when there is no
  // mascot to show, so it cannot affect a later popup.
  if ((rate || Name() == "GemsShop") && isPimVisible) {
    if (PimScript* pim = Pim()) pim->gameObject()->SetActive(true);
    isPimVisible = false;
  }
}

// Popups keep the button in one of two places. The banner path is tried when the first one finds
// nothing, and a popup with neither is left alone.
void AnimationEventManager::HideVideo() {
  SceneObject* video = gameObject()->Find("Image/Video");
  if (!video) video = gameObject()->Find("Banner/Buttons/Video");
  SetActive(video, false);
}

// ---- Mascot --------------------------------------------------------------------------------

bool AnimationEventManager::TakeMascot() {
  // Moves the shared mascot under this popup's character area and resets its local position and
  // scale, so nothing from its previous parent carries over. With no mascot or no area it returns
  // false and moves nothing. Showing the mascot is left to the caller, which may need to prepare
  // it first.
  PimScript* pim = Pim();
  auto* area = gameObject()->GetComponentInChildren<CharacterArea>(true);
  if (!pim || !area) return false;
  SceneObject* obj = pim->gameObject();
  obj->SetParent(area->gameObject(), false);
  obj->transform().localPosition = {0, 0, 0};
  obj->transform().localScale = {charScale, charScale, 1};
  pim->clearAllItems();
  return true;
}

void AnimationEventManager::OnStartAnim() {
  const std::string& name = Name();
  PimScript* pim = Pim();
  if (name == "PrePlay" || name == "PreCompleteBanner") {
    // The mascot is moved even under a rate screen but stays hidden, so it already stands in the
    // right place when that screen closes and shows it.
    if (TakeMascot() && !isRateScreenVisible) pim->gameObject()->SetActive(true);
  } else if (name == "MenuComplete") {
    if (TakeMascot()) {
      pim->prepForWinScene();
      pim->gameObject()->SetActive(true);
    }
  } else if (name == "PreFailed" || name == "MenuFailed") {
    if (TakeMascot()) {
      if (name == "MenuFailed") pim->prepForPreFail();
      pim->gameObject()->SetActive(true);
    }
  } else if (StartsWith(name, "Rate")) {
    // Rate popups carry a mascot of their own, so the shared one is neither moved nor posed for
    // them.
    if (auto* own = gameObject()->GetComponentInChildren<PimScript>(true)) own->prepForRate();
  }
}

void AnimationEventManager::startCharAnim() {
  const std::string& name = Name();
  PimScript* pim = Pim();
  if (StartsWith(name, "Rate")) {
    if (auto* own = gameObject()->GetComponentInChildren<PimScript>(true)) own->startOkeyHand();
    return;
  }
  if (!pim) return;
  if (name == "PrePlay") {
    pim->startPoseBel();
  } else if (name == "PreCompleteBanner" || name == "MenuComplete") {
    // One star gives the open hand and two give startPoseBel. Any other count, including the 0
    // used when there is no level manager, gives the okey hand.
    const int32_t stars = LevelManager::THIS ? LevelManager::THIS->stars : 0;
    if (stars == 1)
      pim->startOpenHand();
    else if (stars == 2)
      pim->startPoseBel();
    else
      pim->startOkeyHand();
  } else if (name == "PreFailed" || name == "MenuFailed") {
    pim->startOpenHand();
  }
}

// ---- The end of the opening ----------------------------------------------------------------

void AnimationEventManager::OnFinished() {
  const std::string& name = Name();
  LevelManager* lm = LevelManager::THIS;
  if (name == "MenuComplete") {
    // The two routines run side by side: stars appear at their own interval while the score climbs
    // frame by frame.
    StartCoroutine(StarReveal(lm ? lm->stars : 0));
    StartCoroutine(ScoreCountUp(LevelManager::Score));
  } else if (name == "MenuPlay") {
    for (int i = 1; i <= 3; ++i)
      if (SceneObject* b = gameObject()->Find("Image/Boosters/Boost" + std::to_string(i)))
        if (auto* icon = b->GetComponent<BoostIcon>()) icon->InitBoost();
  } else if (name == "MenuPause") {
    // Pauses just a game in play, so opening this popup in another state does not overwrite that
    // state.
    if (lm && lm->gameStatus() == GameState::Playing) lm->SetGameStatus(GameState::Pause);
  } else if (name == "PrePlay") {
    CloseMenu();
    // Only the level-start popup starts play; the bonus phase's banner just goes.
    SetState(GameState::Tutorial);
    const LevelData* level = LevelManager::CurrentLevel();
    if (level && level->limitType == LIMIT::TIME) Audio::PlayOneShot(kTimeOutSound);
  } else if (name == "PreCompleteBanner") {
    CloseMenu();
  } else if (name == "PreFailed") {
    SetActive(gameObject()->Find("Banner/Buttons/Video"), false);
    CloseMenu();
  } else if (Contains(name, "gratzWord") || name == "NoMoreMatches") {
    // Matches by part of the name, so several praise words can share this branch.
    gameObject()->SetActive(false);
  } else if (name == "failed") {
    // This animation sits on a child, so the parent is what has to disappear.
    SetActive(gameObject()->parent(), false);
  }
}

// Freezes the PreFailed animation so the offer stays on screen until the player decides. BuyFailed
// sets the speed back to 1, which lets the animation run on. Once the game is Playing again there
// is nothing to wait for, and the freeze is skipped.
void AnimationEventManager::WaitForGiveUp() {
  if (Name() != "PreFailed" || LevelManager::GetGameStatus() == GameState::Playing) return;
  if (auto* animator = GetComponent<Animator>()) animator->speed = 0;
}

Routine AnimationEventManager::StarReveal(int32_t stars) {
  static constexpr const char* kStarSounds[] = {"star1", "star2", "star3"};
  // Capped at three because the sound table has three entries and is indexed by i - 1. With two
  // stars, Star1 and Star2 appear one interval apart; zero shows none.
  for (int32_t i = 1; i <= std::min(stars, 3); ++i) {
    SetActive(gameObject()->Find("Image/Star" + std::to_string(i)), true);
    Audio::PlayOneShot(kStarSounds[i - 1]);
    co_await WaitForSeconds(kStarInterval);
  }
}

Routine AnimationEventManager::ScoreCountUp(int32_t score) {
  SceneObject* label = gameObject()->Find("Image/Score");
  // Held as a Ref and asked again on each frame, because the label may be gone by the time the
  // routine resumes.
  Ref<UIText> text = label ? label->GetComponent<UIText>() : nullptr;
  for (int32_t shown = 0;; shown += kScoreStep) {
    // The last frame writes the exact score instead of the step value. If the step were 10, a
    // score of 25 would show 0, 10, 20, 25; a score of 0 is written once and the routine ends.
    const bool last = shown >= score;
    if (UIText* t = text.get()) t->text = std::to_string(last ? score : shown);
    if (last) co_return;
    co_await NextFrame{};
  }
}

// ---- Buttons -------------------------------------------------------------------------------

void AnimationEventManager::Play() {
  Audio::PlayOneShot(kClickSound);
  const std::string& name = Name();
  if (name == "MenuPreGameOver") {
    if (InitScript::Gems < kPreGameOverPrice) {
      MenuReference::Show("GemsShop");
      return;
    }
    InitScript::SpendGems(kPreGameOverPrice);
    SetState(GameState::WaitAfterClose);
    // Hides the popup directly, because CloseMenu would open the game over popup for this name.
    gameObject()->SetActive(false);
  } else if (name == "MenuFailed") {
    CloseMenu();  // the map, and the popup goes with it
  } else if (name == "MenuPlay") {
    // If no life is left, StartGame opens the life shop instead, and this popup closes all the
    // same.
    StartGame();
    CloseMenu();
  } else if (name == "MenuPause") {
    // The order matters: in the game scene CloseMenu turns Pause into WaitAfterClose, so Playing
    // has to be set after it or it would be overwritten.
    CloseMenu();
    SetState(GameState::Playing);
  }
}

void AnimationEventManager::PlayTutorial() {
  SetState(GameState::Playing);
}

void AnimationEventManager::Next() {
  Audio::PlayOneShot(kClickSound);
  CloseMenu();
}

void AnimationEventManager::Again() {
  Audio::PlayOneShot(kClickSound);
  Time::timeScale = 1;
  if (LevelManager* lm = LevelManager::THIS) lm->RestartLevel();
}

void AnimationEventManager::BackToMap() {
  Time::timeScale = 1;
  if (PimScript* pim = Pim()) {
    pim->clearAllAnims();
    pim->gameObject()->SetActive(false);
  }
  // The parent is fetched here because it will carry the loading overlay.
  SceneObject* canvas = gameObject()->parent();
  gameObject()->SetActive(false);
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  lm->SetGameStatus(GameState::Map);
  // Started on the level manager, since this popup has just been hidden and the routine has to go
  // on without it.
  lm->StartCoroutine(OpenMap(canvas));
}

void AnimationEventManager::BuyGems() {
  Audio::PlayOneShot(kClickSound);
  MenuReference::Show("GemsShop");
}

void AnimationEventManager::Buy(SceneObject* pack) {
  // The amount comes from the pack's label. A missing pack, a missing label or one without a
  // number gives 0, which skips the purchase; the popup closes either way.
  InitScript::waitedPurchaseGems = NumberIn(pack ? pack->Find("Count") : nullptr);
  // No store on this platform: the purchase succeeds at once, stored before anything shows it.
  if (InitScript::waitedPurchaseGems > 0) InitScript::PurchaseSucceded();
  CloseMenu();
}

void AnimationEventManager::BuyLifeShop() {
  Audio::PlayOneShot(kClickSound);
  // At the cap there is nothing to buy, so the shop stays shut.
  if (InitScript::GetLife() < InitScript::CapOfLife) MenuReference::Show("LiveShop");
}

void AnimationEventManager::BuyLife(SceneObject* button) {
  Audio::PlayOneShot(kClickSound);
  // The price is the number shown on the button, so changing the label changes the charge. With
  // too few gems the gem shop opens and this popup stays, ready for another try.
  const int32_t price = NumberIn(button ? button->Find("Price") : nullptr);
  if (InitScript::Gems < price) {
    MenuReference::Show("GemsShop");
    return;
  }
  InitScript::SpendGems(price);
  InitScript::RestoreLifes();
  CloseMenu();
}

void AnimationEventManager::BuyFailed(SceneObject* button) {
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  // A message without an object falls back to the popup's own buy button, so the check for an
  // earlier purchase still finds it.
  if (!button) button = gameObject()->Find("Banner/Buttons/Buy");
  Button* b = button ? button->GetComponent<Button>() : nullptr;
  if (b && !b->interactable) return;  // bought once already
  if (InitScript::Gems < lm->FailedCost) {
    MenuReference::Show("GemsShop");
    return;
  }
  InitScript::SpendGems(lm->FailedCost);
  // Disabled before the game goes on, so a second press while the popup is still visible does not
  // charge again. OnEnable restores it.
  if (b) b->interactable = false;
  GoOnFailed();
  // Releases the freeze set by WaitForGiveUp so that the animation can finish.
  if (auto* animator = GetComponent<Animator>()) animator->speed = 1;
}

// Handled by the PreFailed component on the same object; on a popup without one this does nothing.
void AnimationEventManager::GoOnFailed() {
  if (auto* offer = GetComponent<PreFailed>()) offer->Continue();
}

void AnimationEventManager::GiveUp() {
  if (auto* offer = GetComponent<PreFailed>()) offer->Close();
}

void AnimationEventManager::BuyBoost(BoostType type, int32_t price, int32_t count,
                                     std::function<void()> callback) {
  Audio::PlayOneShot(kClickSound);
  if (InitScript::Gems < price) {
    MenuReference::Show("GemsShop");
    return;
  }
  InitScript::SpendGems(price);
  InitScript::BuyBoost(type, price, count);
  // Runs after the gems are spent and the boost is granted, so the callback sees the new stock. It
  // is not called when the gems fall short.
  if (callback) callback();
  CloseMenu();
}

void AnimationEventManager::ShowAds() {
  if (InitScript* economy = InitScript::Instance) {
    // The popup's name decides which reward is pending; under any other name the earlier value
    // stays.
    const std::string& name = Name();
    if (name == "GemsShop") economy->currentReward = RewardsType::GetGems;
    if (name == "LiveShop") economy->currentReward = RewardsType::GetLifes;
    if (name == "PreFailed") economy->currentReward = RewardsType::GetGoOn;
  }
  CloseMenu();
}

void AnimationEventManager::GoRate() {
  if (InitScript* economy = InitScript::Instance; economy && !economy->RateURL.empty())
    Application::OpenURL(economy->RateURL);
  // Stored whether or not there was an address to open, so the answer counts in both cases.
  PlayerPrefs::SetInt("Rated", 1);
  PlayerPrefs::Save();
  CloseMenu();
}

void AnimationEventManager::PrivacyAccepted() {
  PlayerPrefs::SetInt("PRIVACY", 1);
  PlayerPrefs::Save();
  gameObject()->SetActive(false);
}

void AnimationEventManager::SoundOff(SceneObject* off) {
  Switch(off, "Sound", "SoundVolume");
}

void AnimationEventManager::MusicOff(SceneObject* off) {
  Switch(off, "Music", "MusicVolume");
}

// The off mark is the state: visible means the channel is off, so pressing turns it on. In that
// case the mark is hidden, its parent's image enabled, 1 stored and 0 sent to the mixer. In the
// other direction -80 goes to both.
void AnimationEventManager::Switch(SceneObject* off, const char* key, const char* mixer) {
  if (!off) return;
  UIImage* image = off->parent() ? off->parent()->GetComponent<UIImage>() : nullptr;
  // Read before the mark is flipped, because every later step depends on the old state.
  const bool turnOn = off->activeSelf();
  const int32_t level = turnOn ? kMixerOn : kMixerOff;
  off->SetActive(!turnOn);
  if (image) image->SetEnabled(turnOn);
  // Stored before the mixer hears it: the switch survives whatever happens next.
  PlayerPrefs::SetInt(key, level);
  PlayerPrefs::Save();
  Audio::SetFloat(mixer, static_cast<float>(turnOn ? 0 : kMixerOff));
}

void AnimationEventManager::ShowSwitches() {
  for (const auto& [key, mark] :
       {std::pair{"Sound", "Sound/Sound/SoundOff"}, std::pair{"Music", "Music/Music/MusicOff"}}) {
    // A key that was never stored counts as on. A stored -80 shows the mark and disables the
    // image, matching what Switch leaves behind.
    const bool on = (PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key) : kMixerOn) > 0;
    SceneObject* off = gameObject()->Find(mark);
    SetActive(off, !on);
    if (UIImage* image = off && off->parent() ? off->parent()->GetComponent<UIImage>() : nullptr)
      image->SetEnabled(on);
  }
}

void AnimationEventManager::Info() {
  if (SceneObject* tutorials = MenuReference::Popup("Tutorials")) {
    // Two flips leave the tutorials popup as it was, but take it through a change of state and
    // back. The popup holding the button is flipped once, after it.
    tutorials->SetActive(!tutorials->activeSelf());
    tutorials->SetActive(!tutorials->activeSelf());
  }
  gameObject()->SetActive(!gameObject()->activeSelf());
}

void AnimationEventManager::ShowInfo() {
  SceneObject* canvas = World::Current().Find("CanvasGlobal");
  SetActive(canvas ? canvas->Find("BoostInfo") : nullptr, true);
}

void AnimationEventManager::OpneMenu(SceneObject* menu) {
  if (menu) menu->SetActive(!menu->activeSelf());
}

void AnimationEventManager::SwishSound() {
  Audio::PlayOneShot(kSwishSound);
}

// The popup is looked up from the scene's canvas and shown before this one hides. CloseMenu calls
// this for MenuPreGameOver.
void AnimationEventManager::ShowGameOver() {
  Audio::PlayOneShot(kGameOverSound);
  SceneObject* canvas = World::Current().Find("Canvas");
  SetActive(canvas ? canvas->Find("MenuGameOver") : nullptr, true);
  gameObject()->SetActive(false);
}

// The common way out of a popup: the mascot is put away, then the step belonging to the popup's
// name runs, and the popup is hidden last. Some of those steps change the game status, so a caller
// that wants a status of its own has to set it afterwards, as Play does.
void AnimationEventManager::CloseMenu() {
  const std::string& name = Name();
  // The mascot goes with the popup it stands in, not with a popup over it.
  if (PimScript* pim = Pim(); pim && Inside(pim->gameObject(), gameObject())) {
    pim->clearAllAnims();
    pim->gameObject()->SetActive(false);
  }
  LevelManager* lm = LevelManager::THIS;
  if (name == "MenuPreGameOver") ShowGameOver();
  if (name == "MenuComplete" && lm) {
    // Saved before the map loads, so the next scene can find it: finishing level 7 stores 8.
    PlayerPrefs::SetInt(LevelManager::kOpenLevelKey, lm->currentLevel + 1);
    PlayerPrefs::Save();
    CrosssceneData::openNextLevel = true;
    // The level manager runs the routine because this popup is hidden a few lines below.
    lm->StartCoroutine(OpenMap(gameObject()->parent()));
  }
  if (name == "MenuFailed") SetState(GameState::Map);
  // Applies to whichever popup closes while the game is paused, not just the pause menu.
  if (World::Current().activeScene() == kGameScene && lm && lm->gameStatus() == GameState::Pause)
    lm->SetGameStatus(GameState::WaitAfterClose);
  if (name == "Settings") {
    // Inside a level, closing the settings leads to the map; on the map itself it leads to the
    // main scene.
    if (LevelManager::GetGameStatus() != GameState::Map)
      BackToMap();
    else
      World::Current().LoadScene(kMainScene);
  }
  gameObject()->SetActive(false);
}

void AnimationEventManager::OnBackKey() {
  const std::string& name = Name();
  if (name == "MenuPlay" || name == "Settings" || name == "BoostInfo" || name == "GemsShop" ||
      name == "LiveShop" || name == "BoostShop" || name == "Reward" || name == "MenuComplete" ||
      name == "MenuFailed")
    CloseMenu();
  else if (name == "MenuPause")
    Play();
}

// ---- The map -------------------------------------------------------------------------------

Routine OpenMap(Ref<SceneObject> popupParent) {
  // The parent is held as a Ref and may be gone when the routine runs; the map then loads without
  // an overlay.
  if (SceneObject* parent = popupParent.get()) Instantiate(kLoadingOverlay, parent);
  // Gives the overlay a frame to be drawn before the scene load begins.
  co_await WaitForEndOfFrame{};
  MapSwitcher switcher;
  std::string error;
  // A failed read is logged and does not stop the change of scene: the switcher still supplies the
  // name to load.
  if (!LoadSettings(MapSwitcher::kResourcePath, switcher, error))
    Log::Warning("menus", error + "; the map opens in \"" + switcher.SceneName() + "\"");
  World::Current().LoadScene(switcher.SceneName());
}

}  // namespace cascade
