#pragma once
// The analytics sink: every event is one JSON line {"event": name, "params": {param: value}}
// appended to analytics.jsonl in the folder given by SetFolder (the player's data folder). With no
// folder the events are only kept in memory. Writing never throws; a failure is remembered in
// LastError() and the event is still kept in Recent(). Main thread only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cascade {

struct AnalyticsEvent {
  std::string name;
  std::string paramName;
  std::int32_t value = 0;

  /// The event as its JSON line (without the newline).
  std::string ToJson() const;
  bool operator==(const AnalyticsEvent&) const = default;
};

class Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  /// How many events Recent() keeps.
  static constexpr std::size_t kRecentCapacity = 256;

  /// Appends later events to `dir`/analytics.jsonl; an empty path keeps events in memory only.
  static void SetFolder(std::filesystem::path dir);
  static const std::filesystem::path& Folder();
  /// The file events are appended to, or an empty path when there is no folder.
  static std::filesystem::path File();

  static void LogEvent(std::string_view name, std::string_view paramName, std::int32_t value);

  /// The last events logged (oldest first), at most kRecentCapacity.
  static std::vector<AnalyticsEvent> Recent();
  static void ClearRecent();
  /// The last write failure, one line naming the file; cleared by SetFolder.
  static const std::string& LastError();
};

}  // namespace cascade
