#pragma once
// The mascot: a figure of parts whose hands and mouth change with its pose.
#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class Animator;
class SceneObject;

/// Marks the place in a popup where the mascot stands.
class CharacterArea : public Component {};

/// The mascot of the popups and of the game screen. A pose is an animator flag; the flags also
/// decide which hand and mouth parts are drawn.
class PimScript : public Component {
 public:
  static constexpr const char* OKEY_HAND = "okey_hand";
  static constexpr const char* OPEN_HAND = "open_hand";
  static constexpr const char* WOW = "wow";
  static constexpr const char* POSE_BEL = "pose_bel";
  static constexpr const char* LOADING = "loading";

  Ref<Animator> animator;
  Ref<SceneObject> legR, legL, footR, footL;
  Ref<SceneObject> leftHandOkey, leftHandOpen, leftHandDefault, rightHandOpen, rightHandDefault;
  Ref<SceneObject> mouthDefault, mouthSad, mouthHappy, mouthWow;
  bool needAutoAnimation = false;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;

  void startOkeyHand() { SetFlag(OKEY_HAND, true); }
  void stopOkeyHand() { SetFlag(OKEY_HAND, false); }
  void startOpenHand() { SetFlag(OPEN_HAND, true); }
  void stopOpenHand() { SetFlag(OPEN_HAND, false); }
  void startWoW() { SetFlag(WOW, true); }
  void stopWoW() { SetFlag(WOW, false); }
  void startPoseBel() { SetFlag(POSE_BEL, true); }
  void stopPoseBel() { SetFlag(POSE_BEL, false); }
  void startLoading() { SetFlag(LOADING, true); }
  void stopLoading() { SetFlag(LOADING, false); }
  bool Flag(const char* name) const;

  /// Every flag off, the default hands and mouth.
  void clearAllAnims();
  void clearAllItems();
  /// Legs and feet are drawn only inside the popup's frame (hidden below it).
  void prepForWinScene();
  /// As prepForWinScene, and an open hand comes with a sad mouth.
  void prepForPreFail();
  void prepForRate() { prepForWinScene(); }
  void clearForWinScene();
  bool LegsMasked() const { return legsMasked_; }
  void setNeedAutoAnimation(bool value) { needAutoAnimation = value; }
  bool isNeedAutoAnimation() const { return needAutoAnimation; }
  /// Animation event: a passing pose (wow, then okay) ends by itself when automatic.
  void OnAnimationEnd();

 private:
  void SetFlag(const char* name, bool on);
  /// Shows the parts of the flags now set.
  void ApplyPose();
  bool legsMasked_ = false;
  bool sad_ = false;
};

}  // namespace cascade
