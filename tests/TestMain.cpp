// The test runner: a routine that fails while a test runs fails that test (a test that means to
// see a routine fail reads the log through a LogCapture instead).
#include <gtest/gtest.h>

#include <stdlib.h>

#include "platform/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The game's texts follow the device's language: the tests read them in English on any machine.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
  cascade::Log::SetSink([](const cascade::LogEntry& e) {
    if (e.level == cascade::LogLevel::Error && e.source == "routine")
      ADD_FAILURE() << e.Text();
    else
      cascade::Log::PrintToStandardError(e);
  });
  return RUN_ALL_TESTS();
}
