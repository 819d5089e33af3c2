#pragma once
// The rules of the prize wheel's spins, apart from any popup: how many spins the current window
// has used and what the next one costs, on the server clock.
#include <cstdint>
#include <vector>

#include "economy/DateText.h"

namespace cascade {

/// The window as stored: "Spin" (server time when the last spin finished, "" none) and
/// "Spinned" (spins made in the window). A window closes 24 hours after its last spin.
struct WheelWindow {
  static constexpr const char* kSpinKey = "Spin";
  static constexpr const char* kSpinnedKey = "Spinned";
  static constexpr int64_t kWindowSeconds = 24 * 3600;

  /// Spins used in the window at `now`: `spinned` clamped to [0, spins], or 0 once 24 hours
  /// have passed since `last`. A clock that reads before `last` keeps the window (no reset).
  static int32_t Used(bool hasLast, DateTime last, int32_t spinned, DateTime now, int32_t spins);
  /// Price of the next spin with `used` spins made: 0 for the first (always free), else entry
  /// `used` of `prices`; -1 when the window has no spin left.
  static int32_t Price(int32_t used, const std::vector<int32_t>& prices);

  /// Reads the stored window at `now`, clears "Spinned" when the window has closed, and returns
  /// the spins used. An unreadable "Spin" is reported with its key and counts as no spin yet.
  static int32_t Load(DateTime now, int32_t spins);
  /// A spin has started at `now`: counted (and the window held open) at once, so leaving
  /// mid-spin cannot make it free again.
  static void StoreStart(int32_t used, DateTime now);
  /// A spin has finished at `now`.
  static void StoreFinish(DateTime now);
};

}  // namespace cascade
