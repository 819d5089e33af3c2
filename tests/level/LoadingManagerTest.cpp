// Level storage and loading: lookup order, copies for play, counting and bad files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/LevelTestData.h"
#include "level/LoadingManager.h"
#include "platform/Analytics.h"
#include "platform/Log.h"

namespace cascade {
namespace {

using nlohmann::json;

TEST(LoadingManager, CountsGapFreeLevelsAndLoadsOneForPlay) {
  // This root lies over the shipped data, so a number missing here is still found there if the
  // game ships it.
  test::TempDataRoot root;
  // Past the shipped levels, so the count is this root's.
  for (int n = 1; n <= 70; ++n) test::WriteLevel(root, n);
  // The padded name must not add to the count.
  root.Write("Levels/Level_072.json", test::MiniLevel());  // not a level number
  EXPECT_EQ(LoadingManager::GetLastLevelNum(), 70);

  LevelLoadResult res = LoadingManager::LoadForPlay(7);
  ASSERT_TRUE(res) << res.error;
  EXPECT_EQ(res.level->levelNum, 7);
  EXPECT_EQ(res.level->Name, "Level 7");
  EXPECT_EQ(LevelData::THIS, res.level.get());
  ASSERT_EQ(res.level->TargetCounters.size(), 1u);
  EXPECT_TRUE(res.level->TargetCounters[0]->IsTargetStars());
  EXPECT_EQ(res.level->fields[0].layers, 1) << "converted to layers on load";

  // A gap ends the count: the map must never offer a level that cannot load.
  std::filesystem::remove(root.dir() / "Levels/Level_62.json");
  // Levels 63 to 70 still exist, but counting stops at the first missing number. Level 62 lies
  // beyond the shipped ones, so the second root does not fill the gap.
  EXPECT_EQ(LoadingManager::GetLastLevelNum(), 61);
}

TEST(LoadingManager, FallsBackToTheLevelList) {
  // Without the shipped data there are no single level files, so loading has to turn to the list.
  test::TempDataRoot root(false);
  // The levels name Stars as their target, so the catalogue must hold that entry for them to load.
  root.Write("Levels/TargetEditorScriptable.json",
             json::parse(R"({"targets": [{"name": "Stars"}]})"));
  json list;
  list["levels"] = json::array();
  // Different limits tell the entries apart: level 3 is the third entry, at index 2, and has limit
  // 13.
  for (int limit : {11, 12, 13}) {
    json level = test::MiniLevel()["levelData"];
    level["limit"] = limit;
    list["levels"].push_back(level);
  }
  root.Write("Levels/LevelScriptable.json", list);

  LevelLoadResult third = ScriptableLevelManager::LoadLevel(3);
  ASSERT_TRUE(third) << third.error;
  EXPECT_EQ(third.level->limit, 13);
  // The entries carry no number of their own, so this one comes from the level asked for.
  EXPECT_EQ(third.level->levelNum, 3);
  EXPECT_EQ(LoadingManager::GetLastLevelNum(), 0) << "the list is not counted";

  // One past the end of the three entries: a load error that names the list file.
  LevelLoadResult fourth = ScriptableLevelManager::LoadLevel(4);
  EXPECT_FALSE(fourth);
  EXPECT_NE(fourth.error.find("LevelScriptable.json"), std::string::npos) << fourth.error;
}

TEST(LoadingManager, CopiesForPlayAreIndependent) {
  test::TempDataRoot root;
  test::WriteLevel(root, 7);
  LevelLoadResult a = LoadingManager::LoadForPlay(7);
  LevelLoadResult b = LoadingManager::LoadForPlay(7);
  ASSERT_TRUE(a && b);
  ASSERT_NE(a.level, b.level);

  // The edits go to the level, a cell's layers, a field's size and a target counter, so sharing at
  // one of these depths would reach the other copies.
  a.level->limit = 1;
  a.level->fields[0].levelSquares[0].blocks.clear();
  a.level->GetField().maxCols = 1;
  a.level->TargetCounters[0]->count = 99;

  // Loaded after the edits, so a stored record changed through the first copy would be noticed
  // here.
  LevelLoadResult stored = LoadingManager::LoadlLevel(7);
  for (const LevelData* other : {b.level.get(), stored.level.get()}) {
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->limit, 20);
    // A plain floor cell has one layer after conversion; 0 would mean that the clear above reached
    // it.
    EXPECT_EQ(other->fields[0].levelSquares[0].blocks.size(), 1u);
    EXPECT_EQ(other->GetField().maxCols, 3);
  }
  EXPECT_EQ(b.level->TargetCounters[0]->count, 1);
}

TEST(LoadingManager, ReportsEveryLoadAndMissingLevels) {
  test::TempDataRoot root;
  // Drops events left by earlier tests, since the list compared at the end must hold just the
  // loads made here.
  Analytics::ClearRecent();
  test::WriteLevel(root, 1);
  // Taken before the failing load, to compare with the published level afterwards.
  LevelData* before = LevelData::THIS;

  LevelLoadResult missing = LoadingManager::LoadForPlay(99);
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("Levels/Level_99.json"), std::string::npos) << missing.error;
  EXPECT_EQ(LevelData::THIS, before) << "a failed load leaves the published level alone";
  EXPECT_FALSE(LoadingManager::LoadForPlay(0));
  EXPECT_TRUE(LoadingManager::LoadForPlay(1));
  std::vector<int> reported;
  for (const AnalyticsEvent& e : Analytics::Recent())
    if (e.name == "START" && e.paramName == "LEVEL") reported.push_back(e.value);
  // Failed loads are reported too, in the order they were asked for.
  EXPECT_EQ(reported, (std::vector<int>{99, 0, 1}));
}

TEST(LoadingManager, MissingOrBrokenTargetListIsReported) {
  test::TempDataRoot root;
  // Written directly, because WriteLevel would add the target list that has to be missing here.
  root.Write("Levels/Level_99.json", test::MiniLevel());
  LevelLoadResult res = LoadingManager::LoadForPlay(99);
  EXPECT_FALSE(res);
  EXPECT_NE(res.error.find("Levels/Targets/TargetLevel99.json"), std::string::npos) << res.error;

  // The list now exists, but its entry points at catalogue index 42, which the catalogue does not
  // have. The message must lead to that very entry.
  root.Write("Levels/Targets/TargetLevel99.json",
             test::TargetList({test::TargetEntry(42, 1, "x")}));
  res = LoadingManager::LoadForPlay(99);
  EXPECT_FALSE(res);
  EXPECT_NE(res.error.find("TargetLevel99.json: targets[0].targetType.type"), std::string::npos)
      << res.error;
}

// One way to spoil a valid MiniLevel. `field` is searched for inside the message, so it may start
// in the middle of the path.
struct BadLevel {
  const char* what;
  std::function<void(json&)> edit;  // edits "levelData"
  const char* field;                // expected in the message after the file name
};

TEST(LoadingManager, BadLevelFilesNameTheFileAndField) {
  // Returns a reference, so that an edit made through it changes the level itself. Indexes run row
  // by row through the 3 x 3 grid: 0 to 2 on top, 3 to 5 in the middle, 6 to 8 at the bottom.
  auto cell = [](json& l, int i) -> json& { return l["fields"][0]["levelSquares"][i]; };
  // Each case breaks one rule and leaves the rest of the level valid, so the message can be tied
  // to it. Some sit just past a bound: 4 rows of 3 need 12 cells where 9 are stored. The limit
  // 4294967316 is 2^32 + 20, which would turn into a harmless 20 if cut to 32 bits.
  const std::vector<BadLevel> cases = {
      {"unknown key", [&](json& l) { cell(l, 1)["blok"] = 1; },
       "levelData.fields[0].levelSquares[1].blok: unknown field"},
      {"wrong type", [](json& l) { l["limit"] = "20"; }, "levelData.limit: expected an integer"},
      {"enum out of range", [&](json& l) { cell(l, 0)["block"] = 12; },
       "levelData.fields[0].levelSquares[0].block"},
      {"layer out of range",
       [&](json& l) { cell(l, 0)["blocks"] = json::parse(R"([{"squareType": -1}])"); },
       "levelSquares[0].blocks[0].squareType"},
      {"too few cells", [](json& l) { l["fields"][0]["maxRows"] = 4; },
       "levelData.fields[0].levelSquares: has 9 cells"},
      {"no rows", [](json& l) { l["fields"][0]["maxRows"] = 0; }, "levelData.fields[0].maxRows"},
      {"no fields", [](json& l) { l["fields"] = json::array(); }, "levelData.fields"},
      {"sub-level outside", [](json& l) { l["currentSublevelIndex"] = 1; },
       "levelData.currentSublevelIndex"},
      {"teleport outside",
       [&](json& l) {
         // The columns run from 0 to 2, so 3 is the first one outside.
         cell(l, 2)["teleportCoordinatesLinked"] = {3, 0};
       },
       "levelSquares[2].teleportCoordinatesLinked"},
      {"walls",
       [&](json& l) {
         // A cell has four sides, so a list of two is refused.
         cell(l, 0)["separatorIndexes"] = {true, false};
       },
       "levelSquares[0].separatorIndexes"},
      {"pair", [&](json& l) { cell(l, 0)["direction"] = {0}; }, "levelSquares[0].direction"},
      {"no target", [](json& l) { l.erase("target"); }, "levelData.target"},
      {"unknown kind", [](json& l) { l["target"]["name"] = "Gold"; }, "levelData.target.name"},
      {"too few colours", [](json& l) { l["colorLimit"] = 2; }, "levelData.colorLimit"},
      {"more colours than the pieces have", [](json& l) { l["colorLimit"] = 1000000; },
       "levelData.colorLimit: expected at most 6"},
      {"a limit that would wrap", [](json& l) { l["limit"] = 4294967316; },
       "levelData.limit: expected an integer from"},
      {"a huge field", [](json& l) { l["fields"][0]["maxCols"] = 100; },
       "levelData.fields[0].maxCols: expected 1 to 24 columns"},
      {"tutorial", [](json& l) { l["selectedTutorial"] = LevelData::kLastTutorial + 1; },
       "levelData.selectedTutorial"},
      {"placed colour",
       [&](json& l) {
         // MiniLevel sets no colour limit, so the default of 5 applies and the colours run from 0
         // to 4.
         cell(l, 4)["item"] = {{"Color", 5}};
       },
       "levelData.fields[0].levelSquares[4].item.Color"},
      {"placed match",
       [&](json& l) {
         // Cells 3, 4 and 5 are the whole middle row, which makes a line of three.
         for (int i : {3, 4, 5}) cell(l, i)["item"] = {{"Color", 1}, {"Texture", "placed"}};
       },
       "levelData.fields[0].levelSquares[3].item.Color: placed pieces of colour 1 form a row"},
      {"placed match beside a wall that does not cut it",
       [&](json& l) {
         for (int i : {3, 4, 5}) cell(l, i)["item"] = {{"Color", 1}, {"Texture", "placed"}};
         // The top and bottom sides of the middle cell run along the row and not across it, so the
         // line of three stays whole.
         cell(l, 4)["separatorIndexes"] = {false, false, true, true};
       },
       "levelSquares[3].item.Color: placed pieces of colour 1 form a row"},
      {"placed square",
       [&](json& l) {
         // Cells 0, 1, 3 and 4 are the top left 2 x 2 square, a match although no line of three
         // exists.
         for (int i : {0, 1, 3, 4}) cell(l, i)["item"] = {{"Color", 0}, {"ItemType", 5}};
       },
       "levelSquares[0].item.Color: placed pieces of colour 0 form a 2 x 2 square"},
      {"ingredient spawner with no ingredient",
       [&](json& l) {
         // Index 1 is column 1 of row 0, the "cell 1,0" in the message.
         cell(l, 1)["spawners"] = json::parse(R"([{"SpawnersType": 3, "SpawnPersentage": 0.2}])");
       },
       "levelSquares[1].spawners[0].IngredentSpawner_01: cell 1,0: an ingredient spawner needs"},
      {"second product an ingredient with none selected",
       [&](json& l) {
         // The first ingredient selection is filled in but does not serve the second product,
         // which reads IngredentSpawner_02.
         cell(l, 2)["spawners"] = json::parse(
             R"([{"SpawnersType": 2, "SpawnersType_2": 3,
                  "IngredentSpawner_01": {"Ingredient_01": true}}])");
       },
       "levelSquares[2].spawners[0].IngredentSpawner_02: cell 2,0"},
  };
  test::TempDataRoot root;
  for (const auto& c : cases) {
    json level = test::MiniLevel();
    c.edit(level["levelData"]);
    // Every case overwrites the same level file; Write clears the cached resources, so the next
    // load reads the new text.
    test::WriteLevel(root, 7, level);
    LevelLoadResult res = LoadingManager::LoadForPlay(7);
    EXPECT_FALSE(res) << c.what;
    EXPECT_NE(res.error.find("Levels/Level_7.json: "), std::string::npos)
        << c.what << ": " << res.error;
    EXPECT_NE(res.error.find(c.field), std::string::npos) << c.what << ": " << res.error;
  }

  // The explicit string selects the raw-text form of Write. Passed as JSON, the text would be
  // stored as one quoted string instead of a cut-off object.
  root.Write("Levels/Level_7.json", std::string(R"({"levelData": {"limit": )"));
  LevelLoadResult res = LoadingManager::LoadForPlay(7);
  EXPECT_NE(res.error.find("Level_7.json: malformed JSON"), std::string::npos) << res.error;
  // Well-formed JSON this time, but without the `levelData` key.
  root.Write("Levels/Level_7.json", std::string("{}"));
  res = LoadingManager::LoadForPlay(7);
  EXPECT_NE(res.error.find("Level_7.json: levelData: missing"), std::string::npos) << res.error;
}

TEST(LoadingManager, PlacedLinesCutByWallsLoad) {
  // Separators and the wall between opposite flows break lines, so these boards settle.
  auto cell = [](json& l, int i) -> json& { return l["fields"][0]["levelSquares"][i]; };
  // Puts the same colour on the given cells, so each case would be refused as a match if its wall
  // did not cut the line.
  auto place = [&](json& l, std::vector<int> cells) {
    for (int i : cells) cell(l, i)["item"] = {{"Color", 1}, {"Texture", "placed"}};
  };
  const std::vector<std::pair<const char*, std::function<void(json&)>>> cases = {
      {"row, right side of the first",
       [&](json& l) {
         place(l, {3, 4, 5});
         // The right side of cell 3 cuts the row into one piece and two. The flag is set on one of
         // the two neighbours only, so a wall stored on either cell has to count.
         cell(l, 3)["separatorIndexes"] = {false, true, false, false};
       }},
      {"row, left side of the last",
       [&](json& l) {
         place(l, {3, 4, 5});
         // The same kind of cut stored from the other end: the left side of cell 5 leaves two
         // pieces and one.
         cell(l, 5)["separatorIndexes"] = {true, false, false, false};
       }},
      {"row, opposite flows",
       [&](json& l) {
         place(l, {3, 4, 5});
         // Cell 4 flows right and cell 5 flows left, so they face each other and the row is cut
         // between them without a separator.
         cell(l, 4)["direction"] = {1, 0};
         cell(l, 5)["direction"] = {-1, 0};
       }},
      {"column, bottom side of the first",
       [&](json& l) {
         // Cells 1, 4 and 7 are the middle column from top to bottom.
         place(l, {1, 4, 7});
         cell(l, 1)["separatorIndexes"] = {false, false, false, true};
       }},
      {"column, top side of the last",
       [&](json& l) {
         place(l, {1, 4, 7});
         // The top side of the lowest cell lies between cells 4 and 7.
         cell(l, 7)["separatorIndexes"] = {false, false, true, false};
       }},
      {"square, one inner side",
       [&](json& l) {
         place(l, {0, 1, 3, 4});
         // The right side of cell 3 lies between cells 3 and 4. One wall inside the 2 x 2 square
         // is enough to break it.
         cell(l, 3)["separatorIndexes"] = {false, true, false, false};
       }},
  };
  test::TempDataRoot root;
  for (const auto& [what, edit] : cases) {
    json level = test::MiniLevel();
    edit(level["levelData"]);
    test::WriteLevel(root, 7, level);
    LevelLoadResult res = LoadingManager::LoadForPlay(7);
    EXPECT_TRUE(res) << what << ": " << res.error;
  }
}

TEST(LoadingManager, ColoursAreBoundByThePiecePictures) {
  test::TempDataRoot root;
  // Takes the place of the shipped piece prefab, with four pictures from level 0 on and three from
  // level 8 on.
  root.Write("Prefabs/Items/Item.json", json::parse(R"({"name": "Item", "components": [
      {"type": "IColorableComponent", "Sprites": [
        {"level": 0, "Sprites": ["item_red", "item_blue", "item_green", "item_yellow"]},
        {"level": 8, "Sprites": ["item_red", "item_blue", "item_green"]}]}]})"));
  struct Case {
    int level, colours;
    bool loads;
  };
  // Level 7 still uses the entry for level 0 and level 8 starts the next one, so four colours load
  // on level 7 and fail on level 8. Both sides of each bound are tried.
  for (const Case& c : {Case{7, 4, true}, Case{7, 5, false}, Case{8, 3, true}, Case{8, 4, false}}) {
    SCOPED_TRACE(std::to_string(c.level) + " with " + std::to_string(c.colours));
    json level = test::MiniLevel();
    level["levelData"]["colorLimit"] = c.colours;
    test::WriteLevel(root, c.level, level);
    LevelLoadResult res = LoadingManager::LoadForPlay(c.level);
    EXPECT_EQ(res.ok(), c.loads) << res.error;
    if (!c.loads) {
      EXPECT_NE(res.error.find("Level_" + std::to_string(c.level) +
                               ".json: levelData.colorLimit: " + std::to_string(c.colours) +
                               " colours, but the piece"),
                std::string::npos)
          << res.error;
    }
  }
}

TEST(LoadingManager, TargetMissingFromTheCatalogueIsReported) {
  test::TempDataRoot root;
  // A catalogue that holds Stars alone, so a target kind the shipped one does know is missing
  // here.
  root.Write("Levels/TargetEditorScriptable.json",
             json::parse(R"({"targets": [{"name": "Stars"}]})"));
  json level = test::MiniLevel();
  level["levelData"]["target"]["name"] = "Ingredients";
  test::WriteLevel(root, 7, level);
  LevelLoadResult res = LoadingManager::LoadForPlay(7);
  EXPECT_FALSE(res);
  // The message points to the level's own field, since that is where the unknown name stands.
  EXPECT_NE(res.error.find("Level_7.json: levelData.target.name"), std::string::npos) << res.error;

  // Now the catalogue itself has an unknown key, and the message must name that file instead of
  // the level.
  root.Write("Levels/TargetEditorScriptable.json", std::string(R"({"targets": [{"nam": 1}]})"));
  res = LoadingManager::LoadForPlay(7);
  EXPECT_NE(res.error.find("TargetEditorScriptable.json: targets[0].nam"), std::string::npos)
      << res.error;
}

TEST(LoadingManager, EveryShippedLevelLoads) {
  test::TempDataRoot root;  // empty overlay: the shipped data alone
  std::vector<std::string> logged;
  // Collects what is logged during the loads, because a level can load and still leave a
  // complaint.
  Log::Sink previousSink_ = Log::SetSink([&](const LogEntry& entry) {
    const std::string& m = entry.message;
    logged.push_back(m);
  });
  const int last = LoadingManager::GetLastLevelNum();
  // Keeps the loop from passing with few or no levels found.
  EXPECT_GE(last, 5);
  for (int n = 1; n <= last; ++n) {
    LevelLoadResult res = LoadingManager::LoadForPlay(n);
    ASSERT_TRUE(res) << "level " << n << ": " << res.error;
    EXPECT_FALSE(res.level->TargetCounters.empty()) << "level " << n;
    ASSERT_NE(res.level->targetObject, nullptr) << "level " << n;
    for (const auto& field : res.level->fields) {
      // Shipped boards keep to 9 x 9, a tighter bound than the 24 columns the reader accepts.
      EXPECT_LE(field.maxCols, 9);
      EXPECT_LE(field.maxRows, 9);
    }
  }
  Log::SetSink(std::move(previousSink_));
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(logged.empty()) << logged.front();
}

}  // namespace
}  // namespace cascade
