/*
 * Puts each logged event in a bounded in-memory queue and, when a folder is set, first appends it
 * to the file as a line of JSON. The folder, the queue and the last error sit in one
 * function-local static that the calls share without a lock. The file is opened and closed for
 * each event, so a new folder takes effect with the next one.
 */
#include "platform/Analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>

#include <nlohmann/json.hpp>

namespace cascade {

namespace {

struct AnalyticsState {
  std::filesystem::path folder;
  std::deque<AnalyticsEvent> recent;
  std::string lastError;
};

AnalyticsState& State() {
  static AnalyticsState state;
  return state;
}

}  // namespace

// Returns an empty string when building or dumping throws. LogEvent takes that as an encoding
// failure, since a real line has at least its braces.
std::string AnalyticsEvent::ToJson() const {
  try {
    nlohmann::json params = nlohmann::json::object();
    params[paramName] = value;
    nlohmann::json line = {{"event", name}, {"params", std::move(params)}};
    // Names come from the game; bytes that are not UTF-8 become U+FFFD rather than throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception&) {
    return {};
  }
}

void Analytics::SetFolder(std::filesystem::path dir) {
  State().folder = std::move(dir);
  State().lastError.clear();
}

const std::filesystem::path& Analytics::Folder() {
  return State().folder;
}

std::filesystem::path Analytics::File() {
  const auto& folder = State().folder;
  return folder.empty() ? std::filesystem::path() : folder / kFileName;
}

void Analytics::LogEvent(std::string_view name, std::string_view paramName, std::int32_t value) {
  AnalyticsState& s = State();
  try {
    AnalyticsEvent event{std::string(name), std::string(paramName), value};
    if (!s.folder.empty()) {
      std::string line = event.ToJson();
      std::filesystem::path file = s.folder / kFileName;
      if (line.empty()) {
        s.lastError = "analytics: cannot encode event " + event.name;
      } else if (std::FILE* f = std::fopen(file.c_str(), "ab")) {
        line.push_back('\n');
        bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        // Saved before fclose, which may overwrite errno. fclose is checked too because buffered
        // bytes may only be written there.
        int err = errno;
        if (std::fclose(f) != 0) {
          ok = false;
          err = errno;
        }
        if (!ok)
          s.lastError = "analytics: cannot write " + file.string() + ": " + std::strerror(err);
      } else {
        s.lastError = "analytics: cannot open " + file.string() + ": " + std::strerror(errno);
      }
    }
    // Moved only now because the encoding error above still needs event.name. The 257th event
    // pushes out the oldest.
    s.recent.push_back(std::move(event));
    while (s.recent.size() > kRecentCapacity) s.recent.pop_front();
  } catch (const std::exception&) {
    // Out of memory or similar: analytics is never worth stopping the game for.
  }
}

std::vector<AnalyticsEvent> Analytics::Recent() {
  const auto& recent = State().recent;
  return std::vector<AnalyticsEvent>(recent.begin(), recent.end());
}

void Analytics::ClearRecent() {
  State().recent.clear();
}

const std::string& Analytics::LastError() {
  return State().lastError;
}

}  // namespace cascade
