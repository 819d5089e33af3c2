// The text form of levels: the shipped sources build the shipped records, every mark survives a
// print and a build, and mistakes are named by line and column.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "level/LevelText.h"
#include "platform/Record.h"

namespace cascade {
namespace {

// Turns level text into records and records back into text, and checks both directions against
// each other and against the shipped data. BuildLevelText gives a level record with its target
// list, and ShowLevelText prints them again; both are handed the target catalogue, which is read
// from the shipped file once and then shared. Mistakes come back as text in the result, with line
// and column for a build and the field path for a print, so the tests compare strings. Shipped
// files are read straight from this folder, without a temporary data root.
const std::filesystem::path kData = CASCADE_TEST_DATA;

// A missing file reads as empty input, which makes parse throw and so fails the test.
nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// Binary mode hands the text to the builder with its line endings unchanged.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const TargetEditorScriptable& Catalogue() {
  // Filled on the first call and kept for the whole run, so the tests must treat it as read-only.
  static const TargetEditorScriptable catalogue = [] {
    TargetEditorScriptable c;
    RecordReader::ReadRecord(ReadJson(kData / "Levels/TargetEditorScriptable.json"), c,
                             "TargetEditorScriptable.json");
    return c;
  }();
  return catalogue;
}

// A failed build is recorded with its message and empty records are returned, because a fatal
// assertion cannot be used in a function that returns a value.
LevelTextRecords Built(const std::string& text) {
  LevelTextBuild b = BuildLevelText(text, "t.txt", Catalogue());
  EXPECT_TRUE(b.records) << b.error;
  return b.records ? *b.records : LevelTextRecords{};
}

TEST(LevelText, EveryShippedLevelHasASourceThatBuildsItsRecords) {
  int levels = 0;
  // Stops at the first missing number. The check for at least 30 after the loop keeps an empty or
  // gapped folder from passing with nothing compared.
  for (int n = 1; std::filesystem::exists(kData / ("Levels/Level_" + std::to_string(n) + ".json"));
       ++n) {
    ++levels;
    const std::string name = "Level_" + std::to_string(n);
    const auto source = kData / "LevelSources" / (name + ".txt");
    ASSERT_TRUE(std::filesystem::exists(source)) << name << " has no source";
    LevelTextBuild b = BuildLevelText(ReadText(source), source.string(), Catalogue());
    ASSERT_TRUE(b.records) << b.error;
    EXPECT_EQ(b.records->level, n) << source;
    // Both sides are compared as parsed JSON, so key order and spacing in the file do not matter,
    // only the data.
    EXPECT_EQ(nlohmann::json(b.records->record), ReadJson(kData / "Levels" / (name + ".json")))
        << source << " and its record have drifted apart; run cascade level build";
    EXPECT_EQ(nlohmann::json(b.records->targets),
              ReadJson(kData / "Levels/Targets" / ("TargetLevel" + std::to_string(n) + ".json")))
        << source << " and its target list have drifted apart; run cascade level build";
    // The printed form holds the whole level.
    LevelTextShow s = ShowLevelText(n, nlohmann::json(b.records->record), name,
                                    nlohmann::json(b.records->targets), name, Catalogue());
    // An empty error means the printer found no data that the text form would lose.
    EXPECT_EQ(s.error, "") << name;
  }
  EXPECT_GE(levels, 30);
  // A source without its record is a level the game never sees.
  for (const auto& e : std::filesystem::directory_iterator(kData / "LevelSources")) {
    // The opposite direction: the loop above starts from records and would miss a source that has
    // none.
    const std::string stem = e.path().stem().string();
    EXPECT_TRUE(std::filesystem::exists(kData / "Levels" / (stem + ".json"))) << e.path();
  }
}

// Every mark of the legend, in two fields.
constexpr const char* kEveryMark = R"(# every mark
level 41
limit seconds 90
colors 4
stars 500 1000 2000
target JellyBlock
goal JellyBlock 0 block_JellyBlock_1 +moveout
goal Stars 2 star ~star +score
sub Blocks/JellyBlock 0 block_JellyBlock_1
marmalade
tutorial 2

field bombs 12 sublevel 1 noregen scroll
  +$T12.5$H10 +$I20:12 +$S5 +
  gs2         G        j    .]
  G           G>       w<   c^
  @a          b3t      P2   X~_
  -           -        -    [
  &a          R        H1   u
field
  + +
  . .
)";

TEST(LevelText, EveryMarkBuildsItsDataAndPrintsBack) {
  const LevelTextRecords r = Built(kEveryMark);
  const nlohmann::json d = r.record["levelData"];
  // `limit seconds` is stored as limit type 1, with the 90 kept as it stands.
  EXPECT_EQ(d["limitType"], 1);
  EXPECT_EQ(d["limit"], 90);
  EXPECT_EQ(d["enableMarmalade"], true);
  EXPECT_EQ(d["selectedTutorial"], 2);
  EXPECT_EQ(d["subTargetsContainers"].size(), 1u);
  const nlohmann::json f = d["fields"][0];
  EXPECT_EQ(f["bombTimer"], 12);
  EXPECT_EQ(f["noRegenLevel"], true);
  const nlohmann::json& c = f["levelSquares"];
  // The first field is 4 cells wide and stored row by row, so column 1 of row 2 is index 9.
  auto cell = [&](int col, int row) { return c[static_cast<size_t>(row * 4 + col)]; };
  const nlohmann::json spawner = cell(0, 0)["spawners"][0];
  // The text gives the chance in percent and the record holds a fraction: 12.5 becomes 0.125.
  EXPECT_DOUBLE_EQ(spawner["SpawnPersentage"].get<double>(), 0.125);
  EXPECT_EQ(spawner["SpawnersType"], 2);
  EXPECT_EQ(spawner["SpawnersType_2"], 4);
  // The digits after the colon each select an ingredient kind, so `:12` means kinds 1 and 2, not
  // twelve.
  EXPECT_EQ(cell(1, 0)["spawners"][0]["IngredentSpawner_01"],
            (nlohmann::json{{"Ingredient_01", true}, {"Ingredient_02", true}}));
  // Marks stack from the bottom: the implied floor, one layer for `g`, then two for `s2`.
  EXPECT_EQ(cell(0, 1)["blocks"], nlohmann::json::parse(
                                      R"([{"squareType":1},{"squareType":9},{"squareType":2},
                                          {"squareType":2}])"));
  // The big block covers columns 0 and 1 of rows 1 and 2. Its `G` cells point back to the corner
  // marked `g`, at column 0, row 1.
  EXPECT_EQ(cell(1, 2)["blocks"][1]["originalPos"], (nlohmann::json{0, 1}));
  EXPECT_EQ(cell(1, 2)["direction"], (nlohmann::json{1, 0}));
  EXPECT_EQ(cell(1, 3)["block"], 4);  // the lowest block names the cell
  // `@a` at row 3 and `&a` at row 5 share a letter, and each end stores the position of the other.
  EXPECT_EQ(cell(0, 3)["teleportCoordinatesLinked"], (nlohmann::json{0, 5}));
  EXPECT_EQ(cell(0, 5)["teleportCoordinatesLinkedBack"], (nlohmann::json{0, 3}));
  // The hole mark `-` is stored as null, not as a cell object.
  EXPECT_TRUE(cell(0, 4).is_null());
  EXPECT_EQ(cell(2, 3)["item"],
            (nlohmann::json{{"Color", 2}, {"ItemType", 0}, {"Texture", "placed"}}));
  // `~` and `_` set the entries for the top and bottom sides, the last two of the four.
  EXPECT_EQ(cell(3, 3)["separatorIndexes"], (nlohmann::json{false, false, true, true}));
  // The `~` before the second picture name of the Stars goal turns its uiSprite flag off.
  EXPECT_EQ(r.targets["targets"][1]["sprites"][1]["uiSprite"], false);
  EXPECT_EQ(r.targets["targets"][1]["ShowTheScoreForStar"]["ShowTheScore"], true);

  LevelTextShow s =
      ShowLevelText(41, nlohmann::json(r.record), "L", nlohmann::json(r.targets), "T", Catalogue());
  EXPECT_EQ(s.error, "");
  // The round trip compares records rather than text, as the printer may lay the same level out
  // differently from the hand-written source.
  EXPECT_EQ(nlohmann::json(Built(s.text).record), nlohmann::json(r.record)) << s.text;
}

TEST(LevelText, ShowNamesDataTheFormCannotHold) {
  const LevelTextRecords r = Built(kEveryMark);
  nlohmann::json record = r.record;
  // Index 14 is column 2 of row 3, the `P2` cell, which already has an item. The added key is one
  // the text form has no mark for.
  record["levelData"]["fields"][0]["levelSquares"][14]["item"]["EnableMarmaladeTargets"] = true;
  LevelTextShow s =
      ShowLevelText(41, record, "Level_41.json", nlohmann::json(r.targets), "T", Catalogue());
  EXPECT_FALSE(s.text.empty());  // still printed, so the rest can be read
  EXPECT_EQ(s.error,
            "Level_41.json: levelData.fields[0].levelSquares[14].item.EnableMarmaladeTargets: not "
            "held by the text form (or not in its stored layout)");
}

TEST(LevelText, MistakesNameTheLineAndColumn) {
  // Exactly six lines. The expected line numbers below rest on that, so a line added here shifts
  // them.
  const std::string header =
      "level 40\nlimit moves 20\ncolors 5\nstars 100 200 300\ntarget Stars\ngoal Stars 1 star\n";
  const std::string field = "field\n  + + +\n";
  struct Case {
    std::string text, error;
  };
  const Case cases[] = {
      {header + field + "  . Q .\n", "t.txt:9:5: unknown mark 'Q'"},
      {header + field + "  . .\n", "t.txt:9:3: this row has 2 cells, the first row 3"},
      {header + field + "  . @a .\n", "t.txt:9:5: teleport 'a' has no exit '&a'"},
      {header + field + "  $T150 . .\n", "t.txt:9:5: expected the spawner's chance in percent"},
      {header + field + "  $I20:3 . .\n", "t.txt:9:8: ingredient kinds are 1 and 2"},
      {header + field + "  - . +-\n", "t.txt:9:8: '-' (a hole) stands alone"},
      {header + field + "  G . .\n", "t.txt:9:3: 'G' shares the big block"},
      {"level 40\nlimit turns 20\n", "t.txt:2:7: expected 'limit moves N' or 'limit seconds N'"},
      {"level 40\ntarget Nothing\n", "t.txt:2:8: 'Nothing' is not a target kind"},
      {"level 40\ngoal Ingredients 2 star\n", "t.txt:2:20: 'star' names no ingredient"},
      {"level 40\nstars 300 200 100\n", "t.txt:2:7: star scores go up"},
      {header + field + "limit moves 3\n", "t.txt:9:1: 'limit' belongs in the header"},
      {header, "t.txt:6:1: missing a 'field' with its grid"},
      // Rules of the game's reader come back to the cell or line they stem from.
      {header + field + "  . . .\n  P0 P0 P0\n",
       "t.txt:10:3: placed pieces of colour 0 form a row"},
      {"level 40\nlimit moves 20\ncolors 9\nstars 1 2 3\ntarget Stars\ngoal Stars 1 star\n" + field,
       "t.txt:3:8: expected at most"},
  };
  for (const Case& c : cases) {
    LevelTextBuild b = BuildLevelText(c.text, "t.txt", Catalogue());
    EXPECT_FALSE(b.records) << c.text;
    // Only the start of the message is compared, so a case may leave out its tail, as "expected at
    // most" does.
    EXPECT_EQ(b.error.substr(0, c.error.size()), c.error) << c.text << "\n" << b.error;
  }
}

}  // namespace
}  // namespace cascade
