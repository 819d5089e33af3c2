#pragma once
// One card of the daily reward row.
#include <cstdint>
#include <memory>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class SceneObject;
class Sprite;
class UIImage;
class UIText;

/// Template: {"type": "DayReward", "check": "Cards/Day3/Check", "image": "Cards/Day3",
/// "count": "Cards/Day3/Count", "textday": "Cards/Day3/Title", "CurrentDay": sprite,
/// "AheadDay": sprite, "PassedDay": sprite, "colorCurrent": c, "colorPassed": c,
/// "colorAhead": c, "day": 3} (paths from the template's root). The gems of the day are the
/// number written in `count`.
class DayReward : public Component {
 public:
  enum class Mark { Passed, Current, Ahead };

  Ref<SceneObject> check;
  Ref<UIImage> image;
  std::shared_ptr<Sprite> CurrentDay, AheadDay, PassedDay;
  Ref<UIText> count, textday;
  Color colorCurrent = Color::White(), colorPassed = Color::White(), colorAhead = Color::White();
  int32_t day = 1;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void OnEnable() override;

  void SetMark(Mark mark);
  Mark mark() const { return mark_; }
  /// The gems printed on the card; 0 (reported with the card's name) when it holds no number.
  int32_t Amount() const;

 private:
  Mark mark_ = Mark::Ahead;
};

}  // namespace cascade
