// Data roots, safe paths, and records whose errors name the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "platform/Record.h"
#include "platform/Resources.h"

namespace cascade {
namespace {
namespace fs = std::filesystem;

// Two temporary roots, one laid over the other, show how a relative name becomes a file, then a
// JSON value, then a filled record. LoadJson reports trouble through ok and error, while
// RecordReader throws DataError, and both name the file. The roots are static, so each fixture or
// test sets its own before loading anything. A last test feeds in oversized numbers and deep
// nesting and then reads a document exactly at the limit.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    base = fs::temp_directory_path() / ("cascade-res-" + std::to_string(::getpid()));
    fs::create_directories(base / "over" / "Levels");
    fs::create_directories(base / "shipped" / "Levels");
    Write("shipped/Levels/Level_1.json", R"({"limit": 20})");
    Write("shipped/Levels/Level_2.json", R"({"limit": 30})");
    Write("over/Levels/Level_2.json", R"({"limit": 5})");
    // Cut off in the middle of a value on purpose, for the malformed case.
    Write("over/Levels/Level_3.json", R"({"limit": )");
    // Order is priority: a file under over hides the one of the same name under shipped.
    Resources::SetRoots({base / "over", base / "shipped"});
  }
  void TearDown() override { fs::remove_all(base); }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything reads it. The directory must already exist.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(base / rel) << text; }
  fs::path base;
};

// Defaults differ from the values in the tests, so a field that was read can be told from one that
// was absent.
struct Limits {
  int limit = 0;
  float speed = 1;
  std::vector<Vec2Int> cells;
  void Read(RecordReader& r) {
    r.Read("limit", limit);
    r.Read("speed", speed);
    r.Read("cells", cells);
  }
};

// Level_1 exists only in the second root and falls through to 20, while Level_2 exists in both and
// gives 5.
TEST_F(ResourcesTest, EarlierRootsWin) {
  EXPECT_EQ(Resources::LoadJson("Levels/Level_1").json["limit"], 20);
  EXPECT_EQ(Resources::LoadJson("Levels/Level_2").json["limit"], 5);
  // The listing merges the roots, names Level_2 once, drops the extension, and includes the
  // malformed Level_3 because listing does not parse.
  EXPECT_EQ(Resources::List("Levels"), (std::vector<std::string>{"Level_1", "Level_2", "Level_3"}));
}

TEST_F(ResourcesTest, MissingMalformedAndUnsafePaths) {
  auto missing = Resources::LoadJson("Levels/Level_9");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("Levels/Level_9.json"), std::string::npos) << missing.error;
  auto broken = Resources::LoadJson("Levels/Level_3");
  EXPECT_FALSE(broken.ok);
  EXPECT_NE(broken.error.find("Level_3.json"), std::string::npos) << broken.error;
  EXPECT_NE(broken.error.find("malformed"), std::string::npos) << broken.error;
  for (const char* bad : {"../shipped/Levels/Level_1", "/etc/passwd", "", "Levels/../../x"})
    EXPECT_FALSE(Resources::Find(bad).has_value()) << bad;
}

// Values are not coerced: 1.5 is not cut to an integer and true is not taken as 1. The misspelt
// limt is refused as a field the record never asked for, and an array element is named by its
// index, so [3], a cell with one number, is cells[1].
TEST_F(ResourcesTest, RecordErrorsNameFileAndField) {
  struct Case {
    const char* json;
    const char* field;
  } cases[] = {
      {R"({"limit": "many"})", "limit"}, {R"({"limit": 1.5})", "limit"},
      {R"({"limt": 3})", "limt"},        {R"({"cells": [[1, 2], [3]]})", "cells[1]"},
      {R"({"speed": true})", "speed"},
  };
  for (const auto& c : cases) {
    Limits rec;
    try {
      RecordReader::ReadRecord(nlohmann::json::parse(c.json), rec, "Levels/X.json");
      // Reached only when nothing was thrown.
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "Levels/X.json");
      EXPECT_EQ(e.field(), c.field) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos);
    }
  }
  Limits ok;
  RecordReader::ReadRecord(nlohmann::json::parse(R"({"limit": 3, "cells": [[1, 2]]})"), ok, "f");
  EXPECT_EQ(ok.limit, 3);
  EXPECT_EQ(ok.speed, 1) << "a missing key keeps its default";
  EXPECT_EQ(ok.cells.size(), 1u);
}

// Hostile documents: each is refused with one line that names the file and, where there is
// one, the field; none may take the process down.
TEST(ResourcesBadInputTest, HugeNumbersAndDeepNestingAreErrorsNotCrashes) {
  test::TempDir dir("res-bad");
  fs::create_directories(dir.path / "Levels");
  Resources::SetRoots({dir.path});
  // A reader that called itself once per bracket would go 131000 calls deep, so the depth has to
  // be checked while parsing, not on the finished value.
  const std::string deepArrays(131000, '[');
  std::string deepObjects;
  // Five thousand objects, none of them closed. The depth limit is hit long before the missing
  // ends, so depth is the error reported.
  for (int i = 0; i < 5000; ++i) deepObjects += R"({"a":)";
  struct Case {
    std::string name, text, message;
  } cases[] = {
      {"Overflow", "1e400", "Overflow.json: number out of range ('1e400')"},
      {"NegativeOverflow", R"({"limit": -1e309})",
       "NegativeOverflow.json: limit: number out of range"},
      {"DeepField", R"({"cells": [[1, 2], [3, 1e999]]})",
       "DeepField.json: cells[1][1]: number out of range"},
      {"Unclosed", deepArrays,
       "Unclosed.json: [0][0][0][0]...[0][0]: nested deeper than 128 levels"},
      {"Closed", deepArrays + std::string(131000, ']'), "nested deeper than 128 levels"},
      {"Objects", deepObjects, "Objects.json: a.a.a.a...a.a: nested deeper than 128 levels"},
      {"Broken", R"({"limit": )", "Broken.json: malformed JSON (byte 11)"},
  };
  // Doubles end near 1.8e308, which is why 1e400 and -1e309 are out of range. Long paths are
  // shortened to their first four and last two steps. The cut-off text of Broken is 10 bytes long,
  // so its error is at byte 11, just past the end.
  for (const auto& c : cases) {
    std::ofstream(dir.path / "Levels" / (c.name + ".json")) << c.text;
    auto res = Resources::LoadJson("Levels/" + c.name);
    EXPECT_FALSE(res.ok) << c.name;
    EXPECT_TRUE(res.json.is_null()) << c.name << ": nothing half-built is handed out";
    EXPECT_NE(res.error.find(c.message), std::string::npos) << res.error;
    EXPECT_EQ(res.error.find('\n'), std::string::npos) << res.error;
  }

  // Nesting up to the limit and large finite numbers still read.
  std::string atLimit = std::string(Resources::kMaxJsonDepth, '[') + "1.7e308" +
                        std::string(Resources::kMaxJsonDepth, ']');
  std::ofstream(dir.path / "Levels" / "Deep.json") << atLimit;
  auto deep = Resources::LoadJson("Levels/Deep");
  ASSERT_TRUE(deep.ok) << deep.error;
  const nlohmann::json* v = &deep.json;
  // Moves a pointer down one level at a time, so no nested value is copied on the way to the
  // number.
  for (size_t i = 0; i < Resources::kMaxJsonDepth; ++i) v = &(*v)[0];
  EXPECT_DOUBLE_EQ(v->get<double>(), 1.7e308);
  // Leaves the static roots empty rather than pointing into this test's directory.
  Resources::SetRoots({});
}

}  // namespace
}  // namespace cascade
