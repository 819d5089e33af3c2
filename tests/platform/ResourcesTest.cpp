// Data roots, safe paths, and records whose errors name the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Record.h"
#include "platform/Resources.h"

namespace cascade {
namespace {
namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() / ("cascade-res-" + std::to_string(::getpid()));
    fs::create_directories(base / "over" / "Levels");
    fs::create_directories(base / "shipped" / "Levels");
    Write("shipped/Levels/Level_1.json", R"({"limit": 20})");
    Write("shipped/Levels/Level_2.json", R"({"limit": 30})");
    Write("over/Levels/Level_2.json", R"({"limit": 5})");
    Write("over/Levels/Level_3.json", R"({"limit": )");
    Resources::SetRoots({base / "over", base / "shipped"});
  }
  void TearDown() override { fs::remove_all(base); }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(base / rel) << text; }
  fs::path base;
};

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

TEST_F(ResourcesTest, EarlierRootsWin) {
  EXPECT_EQ(Resources::LoadJson("Levels/Level_1").json["limit"], 20);
  EXPECT_EQ(Resources::LoadJson("Levels/Level_2").json["limit"], 5);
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

}  // namespace
}  // namespace cascade
