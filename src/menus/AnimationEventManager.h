#pragma once
// The controller on every popup: what showing and hiding it does, its opening animation's
// events and its buttons, all by the popup's object name.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "common/BoostType.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace cascade {

class SceneObject;
class PimScript;

/// Buttons send their messages by name ("Play", "CloseMenu", "BuyFailed" with the button's
/// path, ...); the opening clip sends "OnStartAnim", "startCharAnim", "OnFinished" and
/// "WaitForGiveUp".
class AnimationEventManager : public Component {
 public:
  static inline float charScale = 20;
  /// Gems the legacy pre-game-over popup asks to go on.
  static constexpr int32_t kPreGameOverPrice = 12;
  /// Score count-up: the step added each frame.
  static constexpr int32_t kScoreStep = 500;
  /// Star reveal: seconds between two stars.
  static constexpr float kStarInterval = 0.5f;
  static constexpr const char* kFailedAnimation = "bannerFailed";

  bool PlayOnEnable = true;
  bool WaitForPickupFriends = false, WaitForAksFriends = false;
  std::map<std::string, std::string> parameters;
  bool isPimVisible = false;
  static inline bool isRateScreenVisible = false;

  /// The level start: with a life (or under automatic test play) spends one and prepares the
  /// level; otherwise opens the life shop.
  static void StartGame();
  /// The mascot of the popups (the registry's), or null.
  static PimScript* Pim();

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // ---- Buttons ----
  void Play();
  void PlayTutorial();
  void Next();
  void Again();
  void BackToMap();
  void BuyGems();
  void Buy(SceneObject* pack);
  void BuyLifeShop();
  void BuyLife(SceneObject* button);
  void BuyFailed(SceneObject* button);
  void GoOnFailed();
  void GiveUp();
  void BuyBoost(BoostType type, int32_t price, int32_t count, std::function<void()> callback);
  void ShowAds();
  void GoRate();
  void PrivacyAccepted();
  void SoundOff(SceneObject* off);
  void MusicOff(SceneObject* off);
  void Info();
  void ShowInfo();
  void OpneMenu(SceneObject* menu);
  void SwishSound();
  void CloseMenu();
  /// Escape on this popup (the registry sends it to the topmost one).
  void OnBackKey();

  // ---- Animation events ----
  void OnStartAnim();
  void startCharAnim();
  void OnFinished();
  void WaitForGiveUp();

  /// The routines of the result popup, exposed so their pace can be checked.
  Routine StarReveal(int32_t stars);
  Routine ScoreCountUp(int32_t score);

 private:
  const std::string& Name() const;
  /// The popup's object at `path` (a button's argument), else an object of the menu canvas.
  SceneObject* Arg(const std::string& path) const;
  /// Toggles a sound switch: `key` is "Sound" or "Music", `mixer` its mixer level's name.
  void Switch(SceneObject* off, const char* key, const char* mixer);
  /// Shows the switch marks from the stored levels.
  void ShowSwitches();
  void HideVideo();
  /// Moves the mascot under this popup's character area and clears it.
  bool TakeMascot();
  void ShowGameOver();
};

/// Creates the loading overlay beside `popup`, waits to the end of the frame and loads the map
/// scene. Runs on the game controller so it outlives the popup.
Routine OpenMap(Ref<SceneObject> popupParent);

}  // namespace cascade
