/*
 * Draws one day card in the state DailyReward gives it through SetMark, and reads the day's gems
 * back from the card's own `count` label. That label is therefore data as well as display:
 * changing its text changes the payout.
 */
#include "rewards/DayReward.h"

#include <charconv>
#include <string>

#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"
#include "platform/Log.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/UI.h"

namespace cascade {
namespace {
constexpr int32_t kDayText = TextIndex::Day;
}

void DayReward::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadObject(r, "check", check);
  ctx.ReadComponent(r, "image", image);
  ReadSpriteField(r, "CurrentDay", CurrentDay);
  ReadSpriteField(r, "AheadDay", AheadDay);
  ReadSpriteField(r, "PassedDay", PassedDay);
  ctx.ReadComponent(r, "count", count);
  ctx.ReadComponent(r, "textday", textday);
  r.Read("colorCurrent", colorCurrent);
  r.Read("colorPassed", colorPassed);
  r.Read("colorAhead", colorAhead);
  if (r.Read("day", day) && day < 1) r.FailAt("day", "days count from 1");
}

void DayReward::OnEnable() {
  if (UIText* t = textday.get())
    t->text = std::to_string(day) + " " + LocalizationManager::GetText(kDayText, "DAY");
}

void DayReward::SetMark(Mark mark) {
  mark_ = mark;
  if (UIImage* i = image.get()) {
    const auto& sprite = mark == Mark::Passed    ? PassedDay
                         : mark == Mark::Current ? CurrentDay
                                                 : AheadDay;
    // A state without a sprite keeps the picture already shown.
    if (sprite) i->sprite = sprite;
  }
  if (UIText* t = count.get())
    t->color = mark == Mark::Passed    ? colorPassed
               : mark == Mark::Current ? colorCurrent
                                       : colorAhead;
  if (SceneObject* c = check.get()) c->SetActive(mark == Mark::Passed);
}

int32_t DayReward::Amount() const {
  const UIText* t = count.get();
  const std::string text = t ? t->text : "";
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  // The whole label must be one plain number. "50" gives 50; "50 gems" stops before the end, "+50"
  // and an empty label do not parse, and a value too large for 32 bits reports a range error, so
  // all of these pay 0.
  if (ec != std::errc() || p != end || value < 0) {
    Log::Warning("rewards", "day card \"" + gameObject()->name + "\": count \"" + text +
                                "\" is not a number of gems");
    return 0;
  }
  return value;
}

}  // namespace cascade
