// Plain fields: a well-formed value is read as it stands, and anything else is refused with the
// file and the full path of the field, as a nested record names it.
#include <gtest/gtest.h>

#include <string>

#include "platform/Record.h"

namespace cascade {
namespace {

struct Plain {
  bool flag = false;
  int32_t count = 0;
  uint8_t small = 0;
  float scale = 0;
  std::string name;
  void Read(RecordReader& r) {
    r.Read("flag", flag);
    r.Read("count", count);
    r.Read("small", small);
    r.Read("scale", scale);
    r.Read("name", name);
  }
};

struct Outer {
  Plain inner;
  void Read(RecordReader& r) { r.Read("inner", inner); }
};

TEST(RecordReaderTest, PlainFieldsReadWhenWellFormedAndNameTheirPathWhenNot) {
  Outer ok;
  RecordReader::ReadRecord(
      nlohmann::json::parse(
          R"({"inner":{"flag":true,"count":-7,"small":255,"scale":2.5,"name":"bee"}})"),
      ok, "Levels/L.json");
  EXPECT_TRUE(ok.inner.flag);
  EXPECT_EQ(ok.inner.count, -7);
  EXPECT_EQ(ok.inner.small, 255);
  EXPECT_FLOAT_EQ(ok.inner.scale, 2.5f);
  EXPECT_EQ(ok.inner.name, "bee");

  const struct {
    const char* inner;
    const char* error;
  } cases[] = {
      {R"({"flag":1})", "inner.flag: expected true or false"},
      {R"({"count":1.5})", "inner.count: expected an integer"},
      {R"({"count":4294967296})", "inner.count: expected an integer from"},
      {R"({"small":256})", "inner.small: expected an integer from 0 to 255"},
      {R"({"small":-1})", "inner.small: expected an integer from 0 to 255"},
      {R"({"scale":"big"})", "inner.scale: expected a number"},
      {R"({"scale":1e300})", "inner.scale: expected a number within range"},
      {R"({"name":3})", "inner.name: expected a string"},
  };
  for (const auto& c : cases) {
    Outer out;
    try {
      RecordReader::ReadRecord(nlohmann::json::parse(std::string(R"({"inner":)") + c.inner + "}"),
                               out, "Levels/L.json");
      ADD_FAILURE() << c.inner << " was accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(std::string("Levels/L.json: ") + c.error, 0), 0u)
          << c.inner << ": " << e.what();
    }
  }
}

// A value checked by hand is the record's own (no copy), and reading it counts for Finish.
TEST(RecordReaderTest, AValueCheckedByHandIsTheRecordsOwnAndCountsAsRead) {
  const nlohmann::json j = nlohmann::json::parse(R"({"grid":[[1,2],[3]],"stray":0})");
  RecordReader r(j, "Levels/L.json");
  const nlohmann::json* grid = r.Value("grid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid, &j["grid"]);
  EXPECT_EQ(r.Value("missing"), nullptr);
  try {
    r.Finish();
    ADD_FAILURE() << "the unread field was accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.field(), "stray") << e.what();
  }
}

}  // namespace
}  // namespace cascade
