// Level records: defaults, the older-format conversion, holes and deep copies.
#include <gtest/gtest.h>

#include <vector>

#include "level/LevelData.h"
#include "level/LevelTestData.h"

namespace cascade {
namespace {

using Types = std::vector<SquareTypes>;

// Lists the layers in stored order, bottom first, so a comparison also checks how they are
// stacked.
Types LayerTypes(const SquareBlocks& cell) {
  Types out;
  for (const auto& l : cell.blocks) out.push_back(l.squareType);
  return out;
}

// Leaves `blocks` empty, which is what lets ConvertToLayered build the layers from the four older
// fields.
SquareBlocks Legacy(SquareTypes block, int blockLayer, SquareTypes obstacle, int obstacleLayer) {
  SquareBlocks cell;
  cell.block = block;
  cell.blockLayer = blockLayer;
  cell.obstacle = obstacle;
  cell.obstacleLayer = obstacleLayer;
  return cell;
}

TEST(LevelDataRecords, ReadingAnAlmostEmptyRecordKeepsEveryDefault) {
  nlohmann::json j = test::MiniLevel(1, 1)["levelData"];
  // MiniLevel stores a limit of 20; with the key gone, the default of 25 has to show.
  j.erase("limit");
  // An empty object replaces the floor cell, whose stored block and direction would otherwise hide
  // the defaults.
  j["fields"][0]["levelSquares"][0] = nlohmann::json::object();
  LevelData level;
  RecordReader::ReadRecord(j, level, "mem.json");

  EXPECT_EQ(level.limitType, LIMIT::MOVES);
  EXPECT_EQ(level.limit, 25);
  EXPECT_EQ(level.colorLimit, 5);
  EXPECT_EQ(level.star1, 100);
  EXPECT_EQ(level.star2, 300);
  EXPECT_EQ(level.star3, 500);
  EXPECT_FALSE(level.enableMarmalade);
  EXPECT_EQ(level.selectedTutorial, 0);
  EXPECT_EQ(level.currentSublevelIndex, 0);
  EXPECT_EQ(level.ingrCountTarget, (std::array<int32_t, 2>{0, 0}));

  const FieldData& field = level.GetField();
  EXPECT_EQ(field.bombTimer, 15);
  EXPECT_EQ(field.layers, 0);
  EXPECT_FALSE(field.noRegenLevel);
  const SquareBlocks& cell = field.levelSquares[0];
  EXPECT_EQ(cell.block, SquareTypes::NONE);
  // A cell with no stored block has the base NONE and therefore counts as a hole.
  EXPECT_TRUE(cell.IsHole());
  EXPECT_EQ(cell.blockLayer, 1);
  EXPECT_EQ(cell.obstacleLayer, 1);
  // The pair -1, -1 stands for no link, as column 0, row 0 is a real cell.
  EXPECT_EQ(cell.teleportCoordinatesLinked, (Vec2Int{-1, -1}));
  EXPECT_EQ(cell.teleportCoordinatesLinkedBack, (Vec2Int{-1, -1}));
  EXPECT_FALSE(cell.HasTeleport());
  EXPECT_FALSE(cell.item.has_value());
  EXPECT_EQ(cell.separatorIndexes, (std::array<bool, 4>{}));

  FieldData fresh;
  // A new field already owns 81 cells before a size is read, so small grids can be addressed
  // without resizing the list.
  EXPECT_EQ(fresh.levelSquares.size(), 81u);
}

TEST(LevelDataRecords, ConstructingForALevelNamesItAndPublishesIt) {
  test::TempDataRoot root;
  {
    LevelData level(true, 12);
    EXPECT_EQ(level.levelNum, 12);
    EXPECT_EQ(level.Name, "Level 12");
    EXPECT_EQ(LevelData::THIS, &level);
    EXPECT_FALSE(level.GetTargetEditorArray().empty()) << "catalogue loaded at construction";
  }
  // The record dies at the inner brace while the data root is still alive, so the null comes from
  // the record itself and not from TempDataRoot, which also clears THIS.
  EXPECT_EQ(LevelData::THIS, nullptr) << "a destroyed record is not left published";
}

// Conversion puts one floor layer down, then the block `blockLayer` times, then the obstacle
// `obstacleLayer` times. Sugar 1 under solid 2 thus gives floor, sugar, solid, solid. An
// EmptySquare block adds no second floor, a NONE obstacle adds nothing despite its layer count of
// 1, and a NONE block gives no layers even with an obstacle on it.
TEST(LevelDataConversion, OlderCellsBecomeLayers) {
  struct Case {
    const char* what;
    SquareBlocks cell;
    Types expected;
  };
  using T = SquareTypes;
  const std::vector<Case> cases = {
      {"solid of two",
       Legacy(T::SolidBlock, 2, T::NONE, 1),
       {T::EmptySquare, T::SolidBlock, T::SolidBlock}},
      {"floor under a wire",
       Legacy(T::EmptySquare, 1, T::WireBlock, 1),
       {T::EmptySquare, T::WireBlock}},
      {"sugar under two solids",
       Legacy(T::SugarSquare, 1, T::SolidBlock, 2),
       {T::EmptySquare, T::SugarSquare, T::SolidBlock, T::SolidBlock}},
      {"zero layers add nothing", Legacy(T::JellyBlock, 0, T::NONE, 1), {T::EmptySquare}},
      {"a hole stays empty", Legacy(T::NONE, 1, T::SolidBlock, 2), {}},
  };
  for (const auto& c : cases) {
    FieldData field;
    field.levelSquares = {c.cell};
    field.ConvertToLayered();
    EXPECT_EQ(LayerTypes(field.levelSquares[0]), c.expected) << c.what;
  }
}

TEST(LevelDataConversion, KeepsLayeredCellsAndRunsOnlyOnce) {
  FieldData field;
  // The older fields ask for three solids while the list set below holds floor and jelly; the list
  // must win.
  SquareBlocks layered = Legacy(SquareTypes::SolidBlock, 3, SquareTypes::NONE, 1);
  layered.blocks = {SquareTypeLayer{}, SquareTypeLayer{}};
  layered.blocks[0].squareType = SquareTypes::EmptySquare;
  layered.blocks[1].squareType = SquareTypes::JellyBlock;
  // After conversion the cells hold 3, 2 and 1 layers: floor plus two solids, the untouched list,
  // and a bare floor.
  field.levelSquares = {Legacy(SquareTypes::SolidBlock, 2, SquareTypes::NONE, 1), layered,
                        Legacy(SquareTypes::EmptySquare, 1, SquareTypes::NONE, 1)};
  field.ConvertToLayered();
  EXPECT_EQ(LayerTypes(field.levelSquares[1]),
            (Types{SquareTypes::EmptySquare, SquareTypes::JellyBlock}));
  EXPECT_EQ(field.layers, 3) << "the most layers of any cell";

  // A second run is a no-op even when a cell would convert again.
  field.levelSquares[2].blocks.clear();
  // With its list cleared and a wire set, this cell would turn into floor and wire if the
  // conversion ran again.
  field.levelSquares[2].obstacle = SquareTypes::WireBlock;
  field.ConvertToLayered();
  EXPECT_TRUE(field.levelSquares[2].blocks.empty());
  EXPECT_EQ(field.layers, 3);
}

// Two separate ways to be a hole: a NONE base, whatever the list holds, or NONE as the last entry
// of the list, whatever the base is.
TEST(LevelDataRecords, HoleIsTheBaseOrTheTopLayer) {
  SquareBlocks noBase;  // NONE base with a floor layer left in the list
  noBase.blocks = {SquareTypeLayer{}};
  noBase.blocks[0].squareType = SquareTypes::EmptySquare;
  EXPECT_TRUE(noBase.IsHole());

  SquareBlocks topNone = noBase;
  topNone.block = SquareTypes::EmptySquare;
  EXPECT_FALSE(topNone.IsHole());
  topNone.blocks.push_back(SquareTypeLayer{});  // squareType NONE on top
  EXPECT_TRUE(topNone.IsHole());
}

TEST(LevelDataRecords, SeparatorSidesAndBlockAddressing) {
  // The sides run left, right, up, down with y pointing up; an index outside 0 to 3 gives a zero
  // offset and no error.
  EXPECT_EQ(SquareBlocks::GetSeparatorOffsetSimple(0), (Vec2{-1, 0}));
  EXPECT_EQ(SquareBlocks::GetSeparatorOffsetSimple(1), (Vec2{1, 0}));
  EXPECT_EQ(SquareBlocks::GetSeparatorOffsetSimple(2), (Vec2{0, 1}));
  EXPECT_EQ(SquareBlocks::GetSeparatorOffsetSimple(3), (Vec2{0, -1}));
  EXPECT_EQ(SquareBlocks::GetSeparatorOffsetSimple(4), (Vec2{0, 0}));
  EXPECT_EQ(SquareBlocks::GetSeparatorOffsetSimple(-1), (Vec2{0, 0}));

  LevelData level;
  level.fields.resize(2);
  level.fields[1].maxCols = 4;
  level.fields[1].maxRows = 2;
  // Cells are stored row by row, so column 3 of row 1 in a field 4 wide is index 7, well inside
  // the 81 default cells.
  level.fields[1].levelSquares[1 * 4 + 3].enterSquare = true;  // column 3, row 1
  // GetField with an index also makes that field current. The maxCols and GetBlock checks below
  // depend on this call coming first.
  EXPECT_EQ(&level.GetField(1), &level.fields[1]);
  EXPECT_EQ(level.currentSublevelIndex, 1);
  EXPECT_EQ(level.maxCols(), 4);
  // The two-number form takes row, then column, while the Vec2Int form takes x as the column and y
  // as the row; both lines name the same cell.
  EXPECT_TRUE(level.GetBlock(1, 3).enterSquare);
  EXPECT_TRUE(level.GetBlock(Vec2Int{3, 1}).enterSquare);
}

class LevelDataCopy : public ::testing::Test {
 protected:
  // Declared before `source`, so the catalogue can be found when the record is built, and the root
  // outlives the record.
  test::TempDataRoot root;
  LevelData source;

  void SetUp() override {
    nlohmann::json j = test::MiniLevel()["levelData"];
    j["levelNum"] = 3;
    j["Name"] = "Level 3";
    // Only the name is stored. A copy has to fill in the rest of the target from the catalogue.
    j["target"] = {{"name", "JellyBlock"}};
    j["subTargetsContainers"][0]["count"] = 4;
    // Index 4 is the middle of the 3 x 3 grid; the copy tests change this cell.
    j["fields"][0]["levelSquares"][4]["blocks"] =
        nlohmann::json::array({{{"squareType", 1}}, {{"squareType", 6}}});
    j["fields"][0]["levelSquares"][4]["item"] = {
        {"Color", 2}, {"ItemType", 0}, {"Texture", "placed"}};
    RecordReader::ReadRecord(j, source, "mem.json");
  }
};

TEST_F(LevelDataCopy, RenumbersAndResolvesTheTarget) {
  auto copy = source.DeepCopy(7);
  EXPECT_EQ(copy->levelNum, 7);
  EXPECT_EQ(copy->Name, "Level 7");
  // Differing hash codes show that the copy and its fields are objects of their own.
  EXPECT_NE(copy->GetHashCode(), source.GetHashCode());
  EXPECT_NE(copy->fields[0].GetHashCode(), source.fields[0].GetHashCode());
  ASSERT_TRUE(copy->target);
  // The source gives no collect action, so Spread can only come from looking up JellyBlock by
  // name.
  EXPECT_EQ(copy->target->collectAction, CollectingTypes::Spread) << "taken from the catalogue";
  EXPECT_EQ(copy->target->templates, (std::vector<std::string>{"Blocks/JellyBlock"}));
  ASSERT_NE(copy->targetObject, nullptr);
  EXPECT_EQ(copy->targetObject->GetName(), "JellyBlock");
  ASSERT_EQ(copy->subTargetsContainers.size(), 1u);
  EXPECT_EQ(copy->subTargetsContainers[0].count, 4);
  EXPECT_NE(LevelData::THIS, copy.get()) << "only the copy for play is published";

  auto play = source.DeepCopyForPlay(7);
  EXPECT_EQ(LevelData::THIS, play.get());
}

TEST_F(LevelDataCopy, ChangingTheCopyLeavesTheSourceAlone) {
  auto copy = source.DeepCopy(3);
  SquareBlocks& cell = copy->fields[0].levelSquares[4];
  // The edits reach a nested list, an optional item, the spawners, the field and the level itself,
  // so a part shared between copy and source would show up in one of the checks below.
  cell.blocks.push_back(SquareTypeLayer{});
  cell.item->Color = 0;
  cell.spawners.emplace_back();
  copy->fields[0].maxCols = 1;
  copy->subTargetsContainers[0].count = 0;
  copy->limit = 1;
  copy->fields.emplace_back();

  const SquareBlocks& original = source.fields[0].levelSquares[4];
  EXPECT_EQ(original.blocks.size(), 2u);
  EXPECT_EQ(original.item->Color, 2);
  EXPECT_TRUE(original.spawners.empty());
  EXPECT_EQ(source.fields[0].maxCols, 3);
  EXPECT_EQ(source.subTargetsContainers[0].count, 4);
  EXPECT_EQ(source.limit, 20);
  EXPECT_EQ(source.fields.size(), 1u);
}

TEST_F(LevelDataCopy, WithoutACatalogueTheStoredTargetIsKept) {
  // Laid over the fixture's root for this test; its destructor brings the fixture's root back.
  test::TempDataRoot bare(false);  // no catalogue in any root
  // Differs from the catalogue's Spread, so the result tells which of the two was used.
  source.target->collectAction = CollectingTypes::Clear;
  auto copy = source.DeepCopy(3);
  ASSERT_TRUE(copy->target);
  EXPECT_EQ(copy->target->name, "JellyBlock");
  EXPECT_EQ(copy->target->collectAction, CollectingTypes::Clear);
}

}  // namespace
}  // namespace cascade
