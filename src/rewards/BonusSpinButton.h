#pragma once
// The map's way to the prize wheel: its button shows while the window has a spin left.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class BonusSpin;
class SceneObject;

/// On the map strip. Template: {"type": "BonusSpinButton", "button": "Bar/Wheel"}; `spin` is the
/// registry's "BonusSpin" popup unless given. The button sends "OpenWheel" to the strip.
class BonusSpinButton : public Component {
 public:
  Ref<SceneObject> spin;
  Ref<SceneObject> button;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  /// Shows the wheel popup.
  void OnClick();
  /// A spin has finished: the button may have to go.
  void OnSpin();
  /// Shows the button while the window has a spin left (hidden until the clock answers).
  void SpinCheck();

 private:
  BonusSpin* Wheel();
  void Hook();
  Ref<BonusSpin> hooked_;
  int frames_ = 0;
};

}  // namespace cascade
