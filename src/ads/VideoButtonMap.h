#pragma once
// The map's video button: a rewarded video for gems.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class Animator;
class Button;

/// Clickable on activation, its "show" trigger fired 2 s later. "ShowVideoAds" asks for a
/// rewarded video for gems; once it was watched the economy grants them. "Hide" makes the
/// button unclickable.
///
/// Template fields: "anim" and "button", paths from the template's root to the animator and
/// the button (default: the ones on this object). Bind the click as
/// "onClick": [{"target": PATH-TO-THIS, "method": "ShowVideoAds"}].
class VideoButtonMap : public Component {
 public:
  static constexpr float kShowDelay = 2;

  Ref<Animator> anim;
  Ref<Button> button;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void ShowVideoAds();
  void Hide();

 private:
  static Routine ShowLater(VideoButtonMap* self);
  bool subscribed_ = false;
};

}  // namespace cascade
