/*
 * Tracks the wheel's spins in the player preferences and works out how many are used and what the
 * next one costs. Load yields the used count that Price and StoreStart take. StoreStart writes
 * count and time, while StoreFinish moves only the time, so the window runs from the finish.
 */
#include "rewards/WheelWindow.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace cascade {

int32_t WheelWindow::Used(bool hasLast, DateTime last, int32_t spinned, DateTime now,
                          int32_t spins) {
  if (!hasLast) return std::clamp(spinned, 0, std::max(spins, 0));
  if (now - last >= kWindowSeconds) return 0;
  return std::clamp(spinned, 0, std::max(spins, 0));
}

int32_t WheelWindow::Price(int32_t used, const std::vector<int32_t>& prices) {
  if (used < 0) used = 0;
  if (used >= static_cast<int32_t>(prices.size())) return -1;
  // The first entry's value is never charged but still counts towards the number of spins: with
  // {9, 5, 10}, the prices run 0, 5, 10, then -1.
  return used == 0 ? 0 : std::max(prices[static_cast<size_t>(used)], 0);
}

int32_t WheelWindow::Load(DateTime now, int32_t spins) {
  const std::string text = PlayerPrefs::GetString(kSpinKey, "");
  const int32_t spinned = PlayerPrefs::GetInt(kSpinnedKey, 0);
  DateTime last = 0;
  bool hasLast = !text.empty() && text != kDefaultDateText;
  if (hasLast && !ParseDateText(text, last)) {
    Log::Warning("rewards", std::string("preference \"") + kSpinKey + "\": \"" + text +
                                "\" is not a date; counted as no spin yet");
    hasLast = false;
  }
  const int32_t used = Used(hasLast, last, spinned, now, spins);
  // Preferences are written only on a change, such as a stored 3 falling to 0.
  if (used != spinned) {
    PlayerPrefs::SetInt(kSpinnedKey, used);
    PlayerPrefs::Save();
  }
  return used;
}

void WheelWindow::StoreStart(int32_t used, DateTime now) {
  PlayerPrefs::SetInt(kSpinnedKey, used + 1);
  PlayerPrefs::SetString(kSpinKey, FormatDateText(now));
  PlayerPrefs::Save();
}

void WheelWindow::StoreFinish(DateTime now) {
  PlayerPrefs::SetString(kSpinKey, FormatDateText(now));
  PlayerPrefs::Save();
}

}  // namespace cascade
