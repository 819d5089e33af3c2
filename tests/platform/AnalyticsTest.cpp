/*
 * Checks that analytics events are kept in memory and, once a folder is set, also appended to a
 * file there as one JSON object per line. The class under test is used through static calls, so
 * the fixture resets its folder and its recent events around each test. The file tests log into a
 * temporary folder, read the lines back and compare them as parsed JSON, so key order and spacing
 * do not matter.
 */
#include "platform/Analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cascade {
namespace {

namespace fs = std::filesystem;

struct TempDir : test::TempDir {
  TempDir() : test::TempDir("analytics") {}
};

// A file that cannot be opened gives an empty list, which the size checks in the tests then catch.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Analytics::SetFolder({});
    Analytics::ClearRecent();
  }
  // Repeats the reset so that later suites in the same process do not log into this test's folder.
  void TearDown() override {
    Analytics::SetFolder({});
    Analytics::ClearRecent();
  }
};

TEST_F(AnalyticsTest, WithoutFolderEventsStayInMemory) {
  EXPECT_TRUE(Analytics::File().empty());
  Analytics::LogEvent("START", "LEVEL", 3);
  Analytics::LogEvent("END", "LEVEL", 3);
  auto recent = Analytics::Recent();
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0], (AnalyticsEvent{"START", "LEVEL", 3}));
  EXPECT_EQ(recent[1], (AnalyticsEvent{"END", "LEVEL", 3}));
  EXPECT_TRUE(Analytics::LastError().empty());
}

TEST_F(AnalyticsTest, AppendsOneJsonLinePerEvent) {
  TempDir dir;
  Analytics::SetFolder(dir.path);
  EXPECT_EQ(Analytics::File(), dir.path / "analytics.jsonl");
  Analytics::LogEvent("START", "LEVEL", 3);
  Analytics::LogEvent("SUCCESS", "LEVEL", -7);
  Analytics::SetFolder(dir.path);  // a later run appends to the same file
  Analytics::LogEvent("FAIL", "LEVEL", 12);
  auto lines = Lines(dir.path / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[0]),
            nlohmann::json::parse(R"({"event":"START","params":{"LEVEL":3}})"));
  EXPECT_EQ(nlohmann::json::parse(lines[1]),
            nlohmann::json::parse(R"({"event":"SUCCESS","params":{"LEVEL":-7}})"));
  EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "FAIL");
  EXPECT_EQ(Analytics::Recent().size(), 3u);
  EXPECT_TRUE(Analytics::LastError().empty());
}

TEST_F(AnalyticsTest, NamesAreEscaped) {
  TempDir dir;
  Analytics::SetFolder(dir.path);
  // A raw newline would split the record over two lines, and the byte FF is not valid UTF-8. The
  // parameter name's final spelling is left open; it just has to parse as one entry.
  Analytics::LogEvent("quote\"and\nnewline", "bad\xFFutf8", 1);
  auto lines = Lines(dir.path / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  auto json = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(json["event"], "quote\"and\nnewline");
  EXPECT_EQ(json["params"].size(), 1u);
}

TEST_F(AnalyticsTest, WriteFailureNeverThrowsAndIsRemembered) {
  TempDir dir;
  // The parent folder does not exist either, so the file cannot be opened.
  fs::path folder = dir.path / "missing" / "folder";
  Analytics::SetFolder(folder);
  EXPECT_NO_THROW(Analytics::LogEvent("START", "LEVEL", 1));
  EXPECT_NE(Analytics::LastError().find("analytics.jsonl"), std::string::npos)
      << Analytics::LastError();
  ASSERT_EQ(Analytics::Recent().size(), 1u);  // still kept for the session
}

TEST_F(AnalyticsTest, RecentKeepsTheLastEvents) {
  // Logs ten events more than fit, numbered from 0. Numbers 0 to 9 drop out, so the oldest one
  // left is 10.
  for (int i = 0; i < static_cast<int>(Analytics::kRecentCapacity) + 10; ++i) {
    Analytics::LogEvent("E", "N", i);
  }
  auto recent = Analytics::Recent();
  ASSERT_EQ(recent.size(), Analytics::kRecentCapacity);
  EXPECT_EQ(recent.front().value, 10);
  EXPECT_EQ(recent.back().value, static_cast<int>(Analytics::kRecentCapacity) + 9);
}

}  // namespace
}  // namespace cascade
