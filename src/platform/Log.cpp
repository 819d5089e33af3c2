/*
 * Routes each log entry to one process-wide sink, or to standard error when none is set. Write
 * drops unwanted traces before it builds the entry, and the printing function filters traces again
 * by itself. LogCapture works by swapping the sink.
 */
#include "platform/Log.h"

#include <cstdio>
#include <utility>

namespace cascade {
namespace {

struct LogState {
  Log::Sink sink;
  bool sinkTakesTraces = true;
  bool traces = false;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

std::string LogEntry::Text() const {
  return source.empty() ? message : source + ": " + message;
}

void Log::PrintToStandardError(const LogEntry& e) {
  // Checked here as well because a sink may hand traces to this function while trace printing is
  // off.
  if (e.level == LogLevel::Trace && !State().traces) return;
  std::fprintf(stderr, "cascade: %s\n", e.Text().c_str());
}

void Log::Write(LogLevel level, std::string_view source, std::string message) {
  if (level == LogLevel::Trace && !TracesWanted()) return;
  LogEntry e{level, std::string(source), std::move(message)};
  if (const Sink& sink = State().sink)
    sink(e);
  else
    PrintToStandardError(e);
}

Log::Sink Log::SetSink(Sink sink, bool takesTraces) {
  State().sinkTakesTraces = takesTraces;
  return std::exchange(State().sink, std::move(sink));
}

void Log::SetTraces(bool on) {
  State().traces = on;
}

bool Log::TracesWanted() {
  return State().traces || (State().sink && State().sinkTakesTraces);
}

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](const LogEntry& e) { entries.push_back(e); });
}

LogCapture::~LogCapture() {
  Log::SetSink(std::move(previous_));
}

bool LogCapture::Contains(std::string_view text) const {
  // Searches the joined text, so a match may lie in the source or span the colon.
  for (const LogEntry& e : entries)
    if (e.Text().find(text) != std::string::npos) return true;
  return false;
}

}  // namespace cascade
