#pragma once
// A button that shows a rewarded video and passes the reward on.
#include <string>
#include <vector>

#include "economy/InitScript.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class CanvasGroup;

/// On a rewarded-video button. A click (an authored call of the button's "onClick" to
/// "ShowRewardedAd") sets the economy's reward to `placement` and asks the ad manager for a
/// video; once it was watched, `OnRewaredeShown` runs its calls, once per click.
///
/// With `checkRewardedAvailable`, and "ShowRewardedAd" the button's first authored call, the
/// button is hidden and unclickable whenever it is activated until a video is ready.
///
/// Template fields:
///   "placement"               "GetLifes" | "GetGems" | "GetGoOn" | "FreeAction" (or 0..3)
///   "checkRewardedAvailable"  bool, default false
///   "OnRewaredeShown"         [{"target": PATH, "method": NAME, "arg": TEXT}, ...]: the
///       message sent to the target when the video was watched. PATH is from the template's
///       root ("" is the root); a PATH starting with "/" is a path in the scene from a root's
///       name, looked up when the video was watched (the economy lives outside every popup:
///       {"target": "/GameController/Economy", "method": "ShowReward"}).
/// The object's CanvasGroup hides it; one is added when it has none.
class ShowAdsByButton : public Component {
 public:
  static constexpr const char* kClickMethod = "ShowRewardedAd";

  Event<> OnRewaredeShown;
  bool checkRewardedAvailable = false;
  Ref<CanvasGroup> canvasGroup;
  RewardsType placement = RewardsType::GetLifes;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void ShowRewardedAd();

 private:
  void Show(bool on);
  /// Whether the button's first authored click is ours.
  bool ClickShowsRewarded() const;
  void RewardedShown();
  static Routine WaitForRewarded(ShowAdsByButton* self);
  bool subscribed_ = false;
};

}  // namespace cascade
