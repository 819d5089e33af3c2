// Traces: made for a sink that takes them; a sink that leaves them to the default printing gets
// them only while traces are switched on, and callers then skip making them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"

namespace cascade {
namespace {

TEST(LogTest, TracesReachASinkThatTakesThemOrOneThatLeavesThemOnlyWhenSwitchedOn) {
  std::vector<std::string> seen;
  auto record = [&seen](const LogEntry& e) { seen.push_back(e.message); };
  Log::Sink previous = Log::SetSink(record);
  EXPECT_TRUE(Log::TracesWanted());
  Log::Trace("test", "taken");

  Log::SetSink(record, /*takesTraces=*/false);
  EXPECT_FALSE(Log::TracesWanted());
  Log::Trace("test", "not made");
  Log::Warning("test", "warned");
  Log::SetTraces(true);
  EXPECT_TRUE(Log::TracesWanted());
  Log::Trace("test", "switched on");
  Log::SetTraces(false);

  Log::SetSink(std::move(previous));
  EXPECT_EQ(seen, (std::vector<std::string>{"taken", "warned", "switched on"}));
}

}  // namespace
}  // namespace cascade
