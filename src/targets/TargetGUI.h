#pragma once
// The target panel of the heads-up display: one slot per target, with its icon, what is still
// missing, and a tick or a cross once the target is decided.
#include <cstdint>
#include <memory>
#include <string>

#include "common/LiveList.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class SceneObject;
class TargetCounter;
class UIImage;
class UIText;

/// One slot of the target panel, bound to a live target.
class TargetGUI : public Component {
 public:
  /// Seconds between two looks at the tick and the cross.
  static constexpr float kCheckPeriod = 0.2f;

  Ref<UIImage> image;
  Ref<UIText> text;
  Ref<SceneObject> check, uncheck;
  int32_t color = 0;
  std::weak_ptr<TargetCounter> subTargetContainer;

  void OnEnable() override;
  void Update() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

  void BindTargetGUI(const std::shared_ptr<TargetCounter>& counter);
  /// Pulses star icon `n` (1-based) of the score bar's "Stars", every few seconds.
  void PulseStar(int32_t n);
  /// The world position of the first active slot showing a sprite of that name; else of the
  /// first slot; (0, 0) without slots.
  static Vec2 GetTargetGUIPosition(const std::string& spriteName);
  /// What the slot's label shows for `counter`: the amount, or a star target's score to reach.
  static std::string CountText(TargetCounter& counter, bool game);

 private:
  Routine CheckLoop();
  Routine Pulse(Ref<SceneObject> star);

  LiveList<TargetGUI> live_{this};
};

/// The panel: fills its slots from the level's targets once the level is loaded.
class TargetGUIGroup : public Component {
 public:
  Ref<UIText> description;  ///< the first target's description
  float itemSpacing = 0;

  void OnEnable() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

 private:
  Routine Fill();
};

}  // namespace cascade
