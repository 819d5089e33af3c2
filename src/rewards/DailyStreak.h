#pragma once
// The rules of the daily reward streak, apart from any popup: which card the next claim pays,
// counted in whole days of the server clock.
#include <cstdint>
#include <string>

#include "economy/DateText.h"

namespace cascade {

/// The streak as stored: "LatestDay" (last card paid, -1 none) and "DateReward" (server time of
/// the last payout, or of the first visit when nothing was paid yet).
struct DailyStreak {
  static constexpr const char* kLatestDayKey = "LatestDay";
  static constexpr const char* kDateRewardKey = "DateReward";
  static constexpr int64_t kSecondsPerDay = 86400;

  /// What a look at the streak on the server day of `now` finds.
  struct Check {
    bool due = false;        ///< a card may be claimed now
    int32_t currentDay = 0;  ///< the card a claim pays (or would pay tomorrow when not due)
    int32_t passedDays = 0;  ///< cards shown as already paid
  };

  /// The server day number of a date-time (UTC days since 1970).
  static int64_t Day(DateTime t);

  /// `latest`: last card paid (-1 none); `last`: its date-time; `cards`: cards in the row.
  /// The next server day continues the row, a later one restarts it, and the last card is
  /// followed by the first. The same day, or a day before `last` (a clock set back), is not due,
  /// so nothing is given twice.
  static Check Evaluate(int32_t latest, DateTime last, DateTime now, int32_t cards);

  /// Reads the stored streak; a missing date is stored as `now` (the first visit: the row
  /// starts on the next server day). A stored value that does not read is reported with its key
  /// and counts as a restart that is due at once, so the player loses at most the row.
  static Check Load(DateTime now, int32_t cards);
  /// Stores a claim of card `day` at `now` and saves the store.
  static void StoreClaim(int32_t day, DateTime now);
};

}  // namespace cascade
