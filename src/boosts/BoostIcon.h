#pragma once
// A boost button: on the level-start menu it ticks a pre-level boost, on the game screen it
// makes an in-game boost the active one; with no stock it opens the purchase popup.
#include <cstdint>

#include "boosts/BoostShop.h"
#include "common/BoostType.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Template.h"

namespace cascade {

class SceneObject;
class UIText;

/// Pre-level kinds put bonus pieces on the start board; the others act during play.
constexpr bool IsPreLevelBoost(BoostType t) {
  return t == BoostType::Packages || t == BoostType::Stripes || t == BoostType::MulticolorCandy ||
         t == BoostType::Marmalade;
}

class BoostIcon : public Component {
 public:
  Ref<UIText> boostCount;
  BoostType type = BoostType::None;
  Ref<SceneObject> plus, counter, check;
  BoostProduct boostProduct;
  bool checkOn = false;
  Ref<SceneObject> Lock, Indicator;
  /// The purchase popup every button opens.
  static inline Ref<cascade::BoostShop> BoostShop;

  /// Authored as "boostType": "type" names the component in a template.
  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;

  /// The button's tap, and the purchase popup's callback.
  void ActivateBoost();
  /// Reset for the level-start menu.
  void InitBoost();
  void LockBoost();
  void UnLockBoost();
  bool Locked() const { return locked_; }
  void Check(bool checkIt);
  void UnCheckBoost();
  int32_t BoostCount() const;
  void ShowPlus(bool show);

 private:
  /// Stock text, and the buy mark or the badge.
  void ShowStock();
  bool locked_ = false;
};

}  // namespace cascade
