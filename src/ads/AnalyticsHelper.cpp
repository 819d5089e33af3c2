#include "ads/AnalyticsHelper.h"

#include <string>

#include "platform/Analytics.h"
#include "platform/Log.h"

namespace cascade {

namespace {
constexpr const char* kLevelParam = "LEVEL";
}

void AnalyticsHelper::Send(const char* name, int32_t level) {
  Analytics::LogEvent(name, kLevelParam, level);
  // A sink that cannot write fails every event alike: say so once, not once an event.
  static std::string reported;
  const std::string& error = Analytics::LastError();
  if (error.empty()) reported.clear();
  if (!error.empty() && error != reported) {
    reported = error;
    Log::Warning("analytics", error);
  }
}

void AnalyticsHelper::startLevel(int32_t level) {
  Send("START", level);
}

void AnalyticsHelper::endLevel(int32_t level) {
  Send("END", level);
}

void AnalyticsHelper::levelSuccess(int32_t level) {
  Send("SUCCESS", level);
  endLevel(level);
}

void AnalyticsHelper::levelFail(int32_t level) {
  Send("FAIL", level);
  endLevel(level);
}

}  // namespace cascade
