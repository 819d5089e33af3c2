#include "rewards/DailyStreak.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace cascade {

int64_t DailyStreak::Day(DateTime t) {
  // Floor, so a moment before 1970 still falls on the day it belongs to.
  return t >= 0 ? t / kSecondsPerDay : -((-t + kSecondsPerDay - 1) / kSecondsPerDay);
}

DailyStreak::Check DailyStreak::Evaluate(int32_t latest, DateTime last, DateTime now,
                                         int32_t cards) {
  Check c;
  if (cards <= 0) return c;
  latest = std::clamp(latest, -1, cards - 1);
  const int64_t gap = Day(now) - Day(last);
  c.due = gap >= 1;
  // The next server day carries the row on; a missed day, or the row's end, starts it again.
  const bool keeps = gap <= 1 && latest < cards - 1;
  if (gap <= 0) {
    // Claimed today, or the clock reads before the claim: show the row as it stands.
    c.passedDays = latest + 1;
    c.currentDay = latest + 1 < cards ? latest + 1 : 0;
    return c;
  }
  c.currentDay = keeps ? latest + 1 : 0;
  c.passedDays = c.currentDay;
  return c;
}

DailyStreak::Check DailyStreak::Load(DateTime now, int32_t cards) {
  int32_t latest = PlayerPrefs::GetInt(kLatestDayKey, -1);
  if (latest < -1 || latest >= cards) {
    Log::Warning("rewards", std::string("preference \"") + kLatestDayKey + "\": " +
                                std::to_string(latest) + " is no card; the row starts again");
    latest = -1;
  }
  const std::string text = PlayerPrefs::GetString(kDateRewardKey, "");
  DateTime last = 0;
  if (text.empty() || text == kDefaultDateText) {
    PlayerPrefs::SetString(kDateRewardKey, FormatDateText(now));
    PlayerPrefs::Save();
    return Evaluate(latest, now, now, cards);
  }
  if (!ParseDateText(text, last)) {
    Log::Warning("rewards", std::string("preference \"") + kDateRewardKey + "\": \"" + text +
                                "\" is not a date; the row starts again");
    return Evaluate(-1, now - 2 * kSecondsPerDay, now, cards);
  }
  return Evaluate(latest, last, now, cards);
}

void DailyStreak::StoreClaim(int32_t day, DateTime now) {
  PlayerPrefs::SetInt(kLatestDayKey, day);
  PlayerPrefs::SetString(kDateRewardKey, FormatDateText(now));
  PlayerPrefs::Save();
}

}  // namespace cascade
