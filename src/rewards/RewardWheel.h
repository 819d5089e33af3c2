#pragma once
// One slot of the prize wheel: what landing on it grants.
#include <cstdint>
#include <string>

#include "common/BoostType.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class UIImage;

/// Template: {"type": "RewardWheel", "boostType": "Bomb" | "None", "count": 2, "description":
/// "...", "descriptionLocalizationRefrence": 1201, "icon": "Wheel/Slot2/Icon"} (a path from the
/// template's root). `None` grants gems.
class RewardWheel : public Component {
 public:
  BoostType type = BoostType::None;
  int32_t count = 1;
  std::string description;
  int32_t descriptionLocalizationRefrence = -1;
  Ref<UIImage> icon;  ///< the slot's picture, copied into the prize window

  void Read(RecordReader& r, TemplateContext& ctx) override;
  std::string GetDescription() const;
};

}  // namespace cascade
