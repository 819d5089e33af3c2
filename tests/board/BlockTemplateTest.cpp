// Block templates: the shipped ones, layers of one type stacked from successive templates, and
// broken templates reported with their file and field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "board/BlockTemplate.h"
#include "board/BoardTestData.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "platform/Rendering.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/World.h"

namespace cascade {
namespace {

using nlohmann::json;
using test::Cell;
using test::Grid;

SquareTypeLayer Layer(SquareTypes t) {
  SquareTypeLayer l;
  l.squareType = t;
  return l;
}

/// The picture of every layer of the square, bottom first.
std::vector<std::string> LayerSprites(const Square* s) {
  std::vector<std::string> out;
  for (const auto& l : s->subSquares) {
    // A null layer or one without a sprite gives an empty name, so the result keeps one entry per
    // layer and its indexes match subSquares.
    auto sprite = l ? const_cast<Square*>(l.get())->GetSprite() : nullptr;
    out.push_back(sprite ? sprite->name : "");
  }
  return out;
}

class BlockTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterGameComponents(); }
  // The field is returned unbuilt, so each test calls CreateField itself and can check the error
  // text, which starts with the levelFile set here.
  FieldBoard* Make(FieldData data) {
    FieldBoard* f = world.CreateObject("Field")->AddComponent<FieldBoard>();
    f->fieldData = std::move(data);
    f->levelFile = "Levels/Level_42";
    return f;
  }

  // Declared before the world because members are destroyed in reverse order: the scene objects go
  // first, then the data roots are restored and the folder is deleted.
  test::TempRoot root;
  World world;
};

TEST_F(BlockTemplateTest, EveryShippedBlockTypeHasAWorkingTemplate) {
  const std::vector<std::pair<SquareTypes, int32_t>> layers{
      {SquareTypes::SugarSquare, 2},   {SquareTypes::WireBlock, 1},  {SquareTypes::SolidBlock, 3},
      {SquareTypes::ThrivingBlock, 1}, {SquareTypes::JellyBlock, 1}, {SquareTypes::SpiralBlock, 1},
      {SquareTypes::UndestrBlock, 1},  {SquareTypes::BigBlock, 1},   {SquareTypes::Marshmello, 1},
      {SquareTypes::ChocoSpread, 1},
  };
  for (const auto& [type, count] : layers) {
    SCOPED_TRACE(ToString(type));
    std::string error;
    // Index -1 asks for the templates of all layers, while index 0 below yields one even for
    // SolidBlock, which has three.
    EXPECT_EQ(Square::GetBlockTemplates(type, -1, &error).size(), static_cast<size_t>(count));
    EXPECT_EQ(error, "");
    EXPECT_EQ(Square::GetLayersCount(type), count);
    EXPECT_EQ(Square::GetBlockTemplates(type, 0).size(), 1u) << "the first layer alone";
  }
  EXPECT_TRUE(Square::GetBlockTemplates(SquareTypes::EmptySquare, -1).empty());
  // A type without any template still counts as one layer, so the layer count alone does not tell
  // whether templates exist.
  EXPECT_EQ(Square::GetLayersCount(SquareTypes::EmptySquare), 1);
  for (const std::string& name : Resources::List("Blocks")) {
    SCOPED_TRACE(name);
    bool known = false;
    // The check in the other direction: a new file under Blocks fails here until its type gets a
    // row in the table above.
    for (const auto& entry : layers) known = known || name == ToString(entry.first);
    EXPECT_TRUE(known) << "a block template is named after its type";
  }

  // Every layer shows its own drawn picture: "block_<type>_<n>", n counted from the bottom.
  Sprites::Clear();
  FieldBoard* f = Make(Grid(1, 1));
  ASSERT_EQ(f->CreateField(), "");
  Square* s = f->GetSquare(0, 0);
  for (const auto& [type, count] : layers) {
    if (type == SquareTypes::SpiralBlock) continue;  // a piece, not a layer
    s->CreateObstacle(type, count);
  }
  // Sugar, wire and solid give 2 + 1 + 3 layers and the six other types one each, 12 in all.
  ASSERT_EQ(s->subSquares.size(), 12u);
  for (const auto& l : s->subSquares) {
    auto sprite = l->GetSprite();
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->IsPlaceholder()) << sprite->name;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the layer number after it is not compared.
    EXPECT_EQ(sprite->name.rfind(std::string("block_") + ToString(l->type) + "_", 0), 0u)
        << sprite->name;
  }
  EXPECT_EQ(s->TakeBlockError(), "");
}

TEST_F(BlockTemplateTest, LayersOfOneTypeInARowTakeSuccessiveTemplates) {
  using S = SquareTypes;
  FieldData data = Grid(3, 1);
  // The leading EmptySquare is the floor and adds no layer, so five entries give four pictures.
  Cell(data, 0, 0).blocks = {Layer(S::EmptySquare), Layer(S::SolidBlock), Layer(S::SolidBlock),
                             Layer(S::SolidBlock), Layer(S::SolidBlock)};
  Cell(data, 1, 0).blocks = {Layer(S::EmptySquare), Layer(S::SugarSquare), Layer(S::SolidBlock),
                             Layer(S::SugarSquare), Layer(S::SugarSquare)};
  Cell(data, 2, 0).block = S::SugarSquare;  // older form: two sugar layers and a solid block
  Cell(data, 2, 0).blockLayer = 2;
  Cell(data, 2, 0).obstacle = S::SolidBlock;
  Cell(data, 2, 0).obstacleLayer = 1;
  FieldBoard* f = Make(std::move(data));
  ASSERT_EQ(f->CreateField(), "");

  using V = std::vector<std::string>;
  EXPECT_EQ(LayerSprites(f->GetSquare(0, 0)), (V{"block_SolidBlock_1", "block_SolidBlock_2",
                                                 "block_SolidBlock_3", "block_SolidBlock_3"}))
      << "a fourth layer reuses the last template";
  EXPECT_EQ(LayerSprites(f->GetSquare(1, 0)), (V{"block_SugarSquare_1", "block_SolidBlock_1",
                                                 "block_SugarSquare_1", "block_SugarSquare_2"}))
      << "another type in between starts the run again";
  EXPECT_EQ(LayerSprites(f->GetSquare(2, 0)),
            (V{"block_SugarSquare_1", "block_SugarSquare_2", "block_SolidBlock_1"}));
  EXPECT_EQ(f->GetSquare(2, 0)->type, S::SolidBlock);
  // Three sugar layers on the second square and two on the third; layers are counted, not squares.
  EXPECT_EQ(f->CountSquaresByType("SugarSquare"), 5);

  // Upper layers are drawn over lower ones, and a hit takes the top one.
  Square* solid = f->GetSquare(0, 0);
  auto order = [](const Ref<Square>& l) { return l->GetComponent<SpriteRenderer>()->sortingOrder; };
  EXPECT_LT(order(solid->subSquares[0]), order(solid->subSquares[1]));
  solid->DestroyBlock();
  EXPECT_EQ(LayerSprites(solid),
            (V{"block_SolidBlock_1", "block_SolidBlock_2", "block_SolidBlock_3"}));
}

TEST_F(BlockTemplateTest, BrokenTemplateIsReportedNamingTheFileAndTheField) {
  struct Case {
    const char* name;
    json tree;
    const char* field;
  };
  // The value is passed as JSON so that one builder makes both a valid layer (false) and a
  // mistyped one (the string "no").
  auto layerObject = [](json canMoveIn) {
    return json{{"name", "Layer"},
                {"components",
                 {{{"type", "SpriteRenderer"}, {"sprite", "block_SolidBlock_1"}},
                  {{"type", "SubSquare"}, {"canMoveIn", canMoveIn}}}}};
  };
  // The expected paths count from zero: "Missing" is the second name in its list, hence layers[1].
  const std::vector<Case> cases{
      {"mistyped value",
       {{"components", {{{"type", "LayeredBlock"}, {"layers", {"Layer"}}}}},
        {"children", {layerObject("no")}}},
       "children[0].components[1].canMoveIn"},
      {"layer list naming no object",
       {{"components", {{{"type", "LayeredBlock"}, {"layers", {"Layer", "Missing"}}}}},
        {"children", {layerObject(false)}}},
       "components[0].layers[1]"},
      {"layer without a square",
       {{"components", {{{"type", "LayeredBlock"}, {"layers", {"Picture"}}}}},
        {"children", {{{"name", "Picture"}}}}},
       "components[0].layers[0]"},
      {"neither a layer list nor a square", {{"name", "SolidBlock"}}, "LayeredBlock.layers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file. Write also clears the resource and template caches,
    // without which a later case could still see the tree of an earlier one.
    root.Write("Blocks/SolidBlock.json", c.tree);
    FieldData data = Grid(2, 2);
    Cell(data, 1, 0).blocks = {Layer(SquareTypes::EmptySquare), Layer(SquareTypes::SolidBlock)};
    FieldBoard* f = Make(std::move(data));
    const std::string error = f->CreateField();
    // Cell (1, 0) has index 1 + 0 * 2 = 1. The message must lead from the level cell to the block
    // file and on to the field inside it.
    EXPECT_NE(error.find("Levels/Level_42: fields[0].levelSquares[1]: "), std::string::npos)
        << error;
    EXPECT_NE(error.find("SolidBlock"), std::string::npos) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
}

TEST_F(BlockTemplateTest, TemplateRootServesAsTheOnlyLayerTemplate) {
  // A layer template that is the template's root itself.
  root.Write("Blocks/ChocoSpread.json",
             {{"components", {{{"type", "SubSquare"}, {"canMoveIn", false}, {"score", 25}}}}});
  const auto single = Square::GetBlockTemplates(SquareTypes::ChocoSpread, -1);
  ASSERT_EQ(single.size(), 1u);
  // Index -1 marks the template's root itself as the layer, as opposed to a child named in a layer
  // list.
  EXPECT_EQ(single[0].index, -1);
  EXPECT_EQ(Square::GetLayersCount(SquareTypes::ChocoSpread), 1);
  FieldData data = Grid(1, 1);
  FieldBoard* f = Make(std::move(data));
  ASSERT_EQ(f->CreateField(), "");
  Square* s = f->GetSquare(0, 0);
  // Three layers are requested but one template exists, so one layer is made and no error is left
  // behind.
  s->CreateObstacle(SquareTypes::ChocoSpread, 3);
  EXPECT_EQ(s->layerTypes, (std::vector<SquareTypes>{SquareTypes::ChocoSpread}))
      << "more layers than templates: the extra ones are left out";
  EXPECT_EQ(s->GetSubSquare()->score, 25);
  // The canMoveIn value of the template's layer decides whether the whole square can be entered.
  EXPECT_FALSE(s->CanGoInto());
  EXPECT_EQ(s->TakeBlockError(), "");
}

}  // namespace
}  // namespace cascade
