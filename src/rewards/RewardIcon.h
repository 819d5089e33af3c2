#pragma once
// The prize window of the wheel: the won slot's picture, amount and caption.
#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class RewardWheel;
class UIImage;
class UIText;

/// Template: {"type": "RewardIcon", "icon": "Icon", "text": "Count", "rewardName": "Caption"}.
class RewardIcon : public Component {
 public:
  Ref<UIImage> icon;
  Ref<UIText> text, rewardName;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void SetWheelReward(const RewardWheel& reward);
};

}  // namespace cascade
