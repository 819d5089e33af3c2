// The daily row's and the wheel window's rules on the server clock, without a scene.
#include <gtest/gtest.h>

#include "economy/DateText.h"
#include "platform/PlayerPrefs.h"
#include "rewards/DailyStreak.h"
#include "rewards/WheelWindow.h"

namespace cascade {
namespace {

// Checks the daily row and the wheel window twice over: first as plain functions that get all they
// need as arguments, then through Load and the Store calls, which keep their state in PlayerPrefs.
// Tests of stored state switch PlayerPrefs to memory before anything else and build on the values
// written by their earlier steps, so their order matters. Times are written as text for reading,
// and the helper here fails the test if one does not parse.
DateTime At(const char* text) {
  DateTime t = 0;
  EXPECT_TRUE(ParseDateText(text, t)) << text;
  return t;
}

TEST(DailyStreakTest, CountsServerDays) {
  struct Case {
    const char* what;
    // Index of the last card paid, counted from 0; -1 means that none has been.
    int32_t latest;
    const char* last;
    const char* now;
    bool due;
    // The card to show as current. When nothing is due it is still the one after the last paid:
    // latest 2 on the same day gives 3.
    int32_t current;
  } cases[] = {
      {"the next day carries on", 2, "2026-03-10 10:00:00", "2026-03-11 09:00:00", true, 3},
      {"a minute past midnight is a new day", 0, "2026-03-10 23:59:00", "2026-03-11 00:01:00", true,
       1},
      {"the same day gives nothing", 2, "2026-03-10 00:00:01", "2026-03-10 23:59:59", false, 3},
      {"a clock set back gives nothing", 3, "2026-03-10 12:00:00", "2026-03-08 12:00:00", false, 4},
      {"a missed day starts the row again", 4, "2026-03-10 12:00:00", "2026-03-12 08:00:00", true,
       0},
      {"a gap of one week starts it again", 2, "2026-03-10 12:00:00", "2026-03-17 12:00:00", true,
       0},
      {"Saturday to Sunday is the next day", 5, "2026-03-14 20:00:00", "2026-03-15 07:00:00", true,
       6},
      {"after the seventh card comes the first", 6, "2026-03-10 12:00:00", "2026-03-11 12:00:00",
       true, 0},
      {"nothing paid yet: the first card", -1, "2026-03-10 12:00:00", "2026-03-11 12:00:00", true,
       0},
  };
  for (const Case& c : cases) {
    // Calendar days count, not hours: 23:59 to 00:01 is due after two minutes, while 00:00:01 to
    // 23:59:59 is not. One day on gives latest + 1, wrapping from card 6 to 0 in a row of 7; a
    // longer gap gives 0.
    const auto check = DailyStreak::Evaluate(c.latest, At(c.last), At(c.now), 7);
    EXPECT_EQ(check.due, c.due) << c.what;
    EXPECT_EQ(check.currentDay, c.current) << c.what;
  }
  // A clock set back shows the row as it stands: what was paid stays ticked.
  EXPECT_EQ(
      DailyStreak::Evaluate(3, At("2026-03-10 12:00:00"), At("2026-03-08 12:00:00"), 7).passedDays,
      4);
}

TEST(DailyStreakTest, StoredRowFirstVisitAndBadValues) {
  PlayerPrefs::UseMemory();
  const DateTime now = At("2026-03-10 12:00:00");
  // The first visit is remembered, so the row starts on the next server day.
  auto first = DailyStreak::Load(now, 7);
  EXPECT_FALSE(first.due);
  // Load writes as well as reads: with nothing stored it saves the current time, which is what
  // makes the following day due.
  EXPECT_EQ(PlayerPrefs::GetString(DailyStreak::kDateRewardKey), "2026-03-10 12:00:00");
  EXPECT_TRUE(DailyStreak::Load(now + DailyStreak::kSecondsPerDay, 7).due);

  DailyStreak::StoreClaim(2, now);
  EXPECT_EQ(PlayerPrefs::GetInt(DailyStreak::kLatestDayKey), 2);
  EXPECT_FALSE(DailyStreak::Load(now + 60, 7).due) << "claimed today";
  EXPECT_EQ(DailyStreak::Load(now + DailyStreak::kSecondsPerDay, 7).currentDay, 3);

  // A date that does not read, or a card that does not exist: the row restarts and is due.
  PlayerPrefs::SetString(DailyStreak::kDateRewardKey, "yesterday-ish");
  auto bad = DailyStreak::Load(now, 7);
  EXPECT_TRUE(bad.due);
  EXPECT_EQ(bad.currentDay, 0);
  // Stores a readable date again, so that the card number set next is the only bad value.
  DailyStreak::StoreClaim(2, now);
  PlayerPrefs::SetInt(DailyStreak::kLatestDayKey, 42);
  EXPECT_FALSE(DailyStreak::Load(now, 7).due) << "a bad card number does not pay today twice";
  // 42 lies outside the seven cards, so the next day starts at card 0 and does not carry on to 43.
  EXPECT_EQ(DailyStreak::Load(now + DailyStreak::kSecondsPerDay, 7).currentDay, 0);
}

TEST(WheelWindowTest, OneFreeSpinThenPricesThenNone) {
  const std::vector<int32_t> prices{0, 10, 20};
  // A count past the end of the list gives -1, meaning no spin is left. A negative count is
  // treated as none used.
  const struct { int32_t used, price; } cases[] = {{0, 0}, {1, 10}, {2, 20}, {3, -1}, {-4, 0}};
  for (const auto& c : cases) EXPECT_EQ(WheelWindow::Price(c.used, prices), c.price) << c.used;
  // Entry 0 is never charged: the first spin of a window is free whatever it holds.
  EXPECT_EQ(WheelWindow::Price(0, {7, 10}), 0);

  const DateTime last = At("2026-03-10 12:00:00");
  const int64_t hour = 3600;
  EXPECT_EQ(WheelWindow::Used(true, last, 3, last + 23 * hour, 3), 3);
  // The window closes at exactly 24 hours, not just after. Only time moving forward closes it, so
  // a clock 72 hours back keeps the count.
  EXPECT_EQ(WheelWindow::Used(true, last, 3, last + 24 * hour, 3), 0) << "the window closed";
  EXPECT_EQ(WheelWindow::Used(true, last, 3, last - 72 * hour, 3), 3) << "a clock set back";
  EXPECT_EQ(WheelWindow::Used(true, last, 9, last, 3), 3) << "clamped to the prices";
  EXPECT_EQ(WheelWindow::Used(false, 0, 0, last, 3), 0);
}

TEST(WheelWindowTest, StoredWindow) {
  PlayerPrefs::UseMemory();
  const DateTime now = At("2026-03-10 12:00:00");
  EXPECT_EQ(WheelWindow::Load(now, 3), 0);
  // Takes the number of spins used before this one and stores one more, so 0 reads back as 1.
  WheelWindow::StoreStart(0, now);
  EXPECT_EQ(WheelWindow::Load(now + 5, 3), 1) << "counted when it starts";
  WheelWindow::StoreFinish(now + 8);
  EXPECT_EQ(WheelWindow::Load(now + 8 + WheelWindow::kWindowSeconds, 3), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(WheelWindow::kSpinnedKey), 0) << "the reset is stored";
  PlayerPrefs::SetString(WheelWindow::kSpinKey, "not a date");
  PlayerPrefs::SetInt(WheelWindow::kSpinnedKey, 2);
  // The stored count stands when the date cannot be read. The daily row does the opposite and
  // starts again.
  EXPECT_EQ(WheelWindow::Load(now, 3), 2) << "an unreadable date resets nothing";
}

}  // namespace
}  // namespace cascade
