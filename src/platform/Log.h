#pragma once
// The one diagnostics path: every error, warning and developer trace goes through here, to
// standard error by default, to whatever a host or a test puts in its place.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cascade {

enum class LogLevel { Trace, Warning, Error };

/// One line of the log: how bad, which part of the program, what.
struct LogEntry {
  LogLevel level = LogLevel::Warning;
  std::string source;  ///< "routine", "pool", "level", ...
  std::string message;
  std::string Text() const;  ///< "source: message"
};

/// Writes entries to the current sink. The default sink prints warnings and errors to standard
/// error as "cascade: source: message", and traces only when traces are switched on.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  static void Write(LogLevel level, std::string_view source, std::string message);
  static void Trace(std::string_view source, std::string message) {
    Write(LogLevel::Trace, source, std::move(message));
  }
  static void Warning(std::string_view source, std::string message) {
    Write(LogLevel::Warning, source, std::move(message));
  }
  static void Error(std::string_view source, std::string message) {
    Write(LogLevel::Error, source, std::move(message));
  }

  /// Puts `sink` in place (none: the default) and returns the one it replaces. A sink that
  /// hands traces to the default printing passes `takesTraces` false: traces are then made
  /// only when traces are switched on.
  static Sink SetSink(Sink sink, bool takesTraces = true);
  /// Whether the default sink prints traces too.
  static void SetTraces(bool on);
  /// Whether a trace would go anywhere: callers skip building costly trace text otherwise.
  static bool TracesWanted();
  /// The default sink's printing of one entry.
  static void PrintToStandardError(const LogEntry& e);
};

/// Collects every entry written while it lives (nothing is printed), then puts the previous
/// sink back. Tests read what was reported from it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> entries;
  /// Whether some entry's text contains `text`.
  bool Contains(std::string_view text) const;

 private:
  Log::Sink previous_;
};

}  // namespace cascade
