#pragma once
// Date-times as the time endpoint and the preference store write them: "2024-05-01 12:00:00",
// UTC, whole seconds.
#include <cstdint>
#include <string>
#include <string_view>

namespace cascade {

/// Seconds since 1970-01-01 00:00:00 UTC.
using DateTime = int64_t;

/// The text of the default date-time (year 1), which counts as "no date".
inline constexpr const char* kDefaultDateText = "0001-01-01 00:00:00";

/// "YYYY-MM-DD HH:MM:SS".
std::string FormatDateText(DateTime t);
/// Accepts "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS", an optional trailing "Z" and
/// surrounding whitespace; fields out of range are refused.
bool ParseDateText(std::string_view text, DateTime& out);

}  // namespace cascade
