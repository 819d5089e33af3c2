#pragma once
// The daily reward popup: a row of day cards; confirming pays the gems of the current card,
// once per server day.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class DayReward;
class UIText;

/// Template: {"type": "DailyReward", "days": ["Cards/Day1", ...], "description": "Text",
/// "okLabel": "Ok/Label"}. The Ok button sends "Ok".
class DailyReward : public Component {
 public:
  std::vector<Ref<DayReward>> days;
  Ref<UIText> description;
  Ref<UIText> okLabel;
  int32_t currentDay = 0;
  /// Whether the card of `currentDay` may be claimed now (found by the day check).
  bool due = false;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Marks the cards from the stored row and today's server day.
  void DayCheck();
  /// Pays the current card when due, then closes the popup.
  void Ok();
  /// Gems the last `Ok` paid (0 when it paid nothing).
  int32_t lastPaid() const { return lastPaid_; }

 private:
  int32_t lastPaid_ = 0;
};

}  // namespace cascade
