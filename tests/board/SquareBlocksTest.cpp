// Block layers on squares: what each type lets through, the layer stack, hits and the damage
// guard, spiral pieces beside a hit, and big blocks shared by several cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameComponents.h"
#include "board/BoardTestData.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/ItemSpiral.h"
#include "items/PopupScore.h"
#include "level/LevelData.h"
#include "platform/Rendering.h"
#include "platform/Sprite.h"
#include "platform/World.h"
#include "targets/AnimateItems.h"

namespace cascade {
namespace {

using test::Cell;
using test::Grid;
using Types = std::vector<SquareTypes>;

// Builds small boards from per-cell layer stacks, hits squares directly or through their
// neighbours, and checks which layers, types and pictures remain. Layers are listed bottom to top,
// and the last one normally gives the square its type. World time moves only when a test runs
// frames, so hits made without a run between them fall in the same instant. The big block tests
// extend the fixture with a level target and a session, which must exist before the field is built
// because building raises the target's count.
SquareTypeLayer Layer(SquareTypes t) {
  SquareTypeLayer l;
  l.squareType = t;
  return l;
}

// Marks a layer as part of a block that belongs to the cell at `owner`. The cell then hands out
// the owner's block object instead of one of its own.
SquareTypeLayer SharedWith(SquareTypes t, Vec2Int owner) {
  SquareTypeLayer l = Layer(t);
  l.anotherSquare = true;
  l.originalPos = owner;
  return l;
}

/// Cell (col, row) of `data` carries `layers` above the plain floor.
void Stack(FieldData& data, int col, int row, std::vector<SquareTypeLayer> layers) {
  // The floor goes in front because index 0 is the bottom. It never shows up in `layerTypes`:
  // jelly plus solid is stored as three blocks here, yet one hit leaves just jelly in that list.
  layers.insert(layers.begin(), Layer(SquareTypes::EmptySquare));
  Cell(data, col, row).blocks = std::move(layers);
}

// A square without a sprite gives an empty string, so a missing picture fails as a readable
// comparison instead of a null dereference.
std::string TopSprite(Square* s) {
  auto sprite = s->GetSprite();
  return sprite ? sprite->name : "";
}

// Each test gets a fresh world and template root. There is no session by default; a test that
// needs popups or targets creates a LevelManager itself.
class SquareBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterGameComponents(); }

  // The definition has to be in place before CreateField reads it. The error check is an EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value. The world
  // owns the returned board.
  FieldBoard* Build(FieldData data) {
    FieldBoard* f = world.CreateObject("Field")->AddComponent<FieldBoard>();
    f->fieldData = std::move(data);
    f->levelFile = "Levels/Level_42";
    EXPECT_EQ(f->CreateField(), "");
    return f;
  }
  // Steps whole frames, so a duration is rounded up to the next frame, and rounding in the sum can
  // add one more. Keep a margin of a few frames around any delay tested with it.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 1 / 60.) world.Frame(1 / 60.);
  }

  // Declared before the world so that it is constructed first and destroyed last; the templates
  // stay available for the world's whole life.
  test::TempRoot root;  // the shipped block templates
  World world;
};

TEST_F(SquareBlocksTest, EachBlockTypeLetsPiecesInAndOutAsItsTemplateSays) {
  struct Case {
    SquareTypes type;
    bool in, out, obstacle, destroyableObstacle, available;
  };
  // The position in this table is the column on the board, and the wire checks at the end of the
  // test rely on WireBlock staying at index 3. Wire is the mixed case: pieces may enter but not
  // leave, and it still counts as an obstacle.
  const std::vector<Case> cases{
      {SquareTypes::EmptySquare, true, true, false, false, true},
      {SquareTypes::SugarSquare, true, true, false, false, true},
      {SquareTypes::JellyBlock, true, true, false, false, true},
      {SquareTypes::WireBlock, true, false, true, false, true},
      {SquareTypes::SolidBlock, false, false, true, true, true},
      {SquareTypes::ThrivingBlock, false, false, true, true, true},
      {SquareTypes::Marshmello, false, false, true, true, true},
      {SquareTypes::ChocoSpread, false, false, true, true, true},
      {SquareTypes::BigBlock, false, false, true, true, true},
      {SquareTypes::UndestrBlock, false, false, true, false, false},
  };
  FieldData data = Grid(static_cast<int>(cases.size()), 1);
  for (size_t i = 0; i < cases.size(); ++i)
    Stack(data, static_cast<int>(i), 0, {Layer(cases[i].type)});
  FieldBoard* f = Build(std::move(data));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(ToString(c.type));
    Square* s = f->GetSquare(static_cast<int>(i), 0);
    EXPECT_EQ(s->type, c.type);
    EXPECT_EQ(s->CanGoInto(), c.in);
    EXPECT_EQ(s->CanGoOut(), c.out);
    EXPECT_EQ(s->IsObstacle(), c.obstacle);
    EXPECT_EQ(s->IsFree(), !c.obstacle);
    EXPECT_EQ(s->IsHaveDestroybleObstacle(), c.destroyableObstacle);
    EXPECT_EQ(s->IsAvailable(), c.available);
    EXPECT_EQ(s->undestroyable, c.type == SquareTypes::UndestrBlock);
    if (c.type != SquareTypes::EmptySquare) {
      EXPECT_EQ(TopSprite(s), std::string("block_") + ToString(c.type) + "_1");
      // A layer is a Square object of its own, parented to the board square and pointing back to
      // it through `mainSquare`.
      EXPECT_EQ(s->GetSubSquare()->mainSquare.get(), s);
      EXPECT_EQ(s->GetSubSquare()->gameObject()->parent(), s->gameObject());
    }
  }
  const Square* wire = f->GetSquare(3, 0)->GetSubSquare();
  EXPECT_TRUE(wire->aboveItem);
  EXPECT_EQ(wire->GetComponent<SpriteRenderer>()->sortingLayerName, "Item mask")
      << "wire is drawn in front of the piece";
}

TEST_F(SquareBlocksTest, JellyStaysAtTheBottomAndIgnoresHits) {
  FieldData data = Grid(3, 1);
  Stack(data, 0, 0, {Layer(SquareTypes::JellyBlock), Layer(SquareTypes::SolidBlock)});
  Stack(data, 2, 0, {Layer(SquareTypes::SolidBlock)});
  FieldBoard* f = Build(std::move(data));
  Square* stack = f->GetSquare(0, 0);
  EXPECT_EQ(stack->type, SquareTypes::SolidBlock);

  // The hit takes the solid block off the top, which exposes the jelly and turns the square from
  // obstacle to free.
  stack->DestroyBlock();
  EXPECT_EQ(stack->layerTypes, (Types{SquareTypes::JellyBlock}));
  EXPECT_EQ(stack->type, SquareTypes::JellyBlock);
  EXPECT_TRUE(stack->IsFree());
  for (int i = 0; i < 3; ++i) {
    // The wait lets the damage guard lapse. Without it the hits could be dropped by the guard and
    // the test would say nothing about jelly.
    Run(1);
    stack->DestroyBlock();
  }
  EXPECT_EQ(stack->layerTypes, (Types{SquareTypes::JellyBlock})) << "later hits change nothing";

  // Jelly added to a blocked square goes under the block; the square still shows the block.
  Square* solid = f->GetSquare(2, 0);
  // Jelly is put at the bottom of the stack instead of on top, so {Solid} becomes {Jelly, Solid}
  // and the type does not change.
  solid->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
  EXPECT_EQ(solid->layerTypes, (Types{SquareTypes::JellyBlock, SquareTypes::SolidBlock}));
  EXPECT_EQ(solid->type, SquareTypes::SolidBlock);
  solid->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
  EXPECT_EQ(solid->layerTypes.size(), 2u) << "a square carrying jelly gets no second one";
}

TEST_F(SquareBlocksTest, OneHitPerPassAndNoneWhileTheRemovedLayerFallsAway) {
  FieldData data = Grid(3, 2);
  // The block at (1, 0) has three open neighbours, (0, 0), (2, 0) and (1, 1), so it can be hit
  // from the side as a match would do it.
  Stack(data, 1, 0,
        {Layer(SquareTypes::SolidBlock), Layer(SquareTypes::SolidBlock),
         Layer(SquareTypes::SolidBlock)});
  FieldBoard* f = Build(std::move(data));
  Square* solid = f->GetSquare(1, 0);
  // Popups are switched on so that the score of a removed layer can be read back as text.
  world.CreateObject("Session")->AddComponent<LevelManager>()->showPopupScores = true;
  auto scores = [this] {
    std::vector<std::string> shown;
    for (PopupScore* p : world.FindObjectsOfType<PopupScore>())
      shown.push_back(p->gameObject()->GetComponentInChildren<TextRenderer>(true)->text);
    return shown;
  };

  // A match beside the block hits both its squares in one pass: the block loses one layer.
  f->GetSquare(0, 0)->DestroyBlock();
  f->GetSquare(2, 0)->DestroyBlock();
  // Third hit in the same instant, this time direct. With the two from the neighbours an unguarded
  // block would lose all three layers; it goes from 3 to 2.
  solid->DestroyBlock();
  EXPECT_EQ(solid->layerTypes.size(), 2u);
  // The picture's number follows the layers left: two remain, so it ends in _2.
  EXPECT_EQ(TopSprite(solid), "block_SolidBlock_2");
  EXPECT_EQ(scores(), (std::vector<std::string>{"30"})) << "the removed layer's score is shown";

  Run(0.3);  // the guard has let go, the removed layer is still falling
  f->GetSquare(1, 1)->DestroyBlock();
  EXPECT_EQ(solid->layerTypes.size(), 2u) << "a hit during the fall of a layer is dropped";

  // Together with the 0.3 s before, 0.8 s have passed since the layer came off. Its fall is over
  // and the next hit counts, taking the stack from 2 to 1.
  Run(0.5);
  f->GetSquare(1, 1)->DestroyBlock();
  EXPECT_EQ(solid->layerTypes.size(), 1u);
  Run(1);
  f->GetSquare(0, 0)->DestroyBlock();
  EXPECT_TRUE(solid->layerTypes.empty());
  EXPECT_EQ(solid->type, SquareTypes::EmptySquare);
  EXPECT_TRUE(solid->IsFree());
  // `layerTypes` is empty as soon as the last hit lands, but the layer's object lives on while it
  // falls. Its removal can only be checked after a wait.
  Run(1);
  EXPECT_TRUE(solid->subSquares.empty());
  EXPECT_EQ(solid->gameObject()->Find("SolidBlock"), nullptr) << "layer objects are destroyed";
}

TEST_F(SquareBlocksTest, IndestructibleBlocksAndDestroyTargetOnlyLayersTakeNoHits) {
  FieldData data = Grid(3, 1);
  Stack(data, 0, 0, {Layer(SquareTypes::UndestrBlock)});
  Stack(data, 1, 0, {Layer(SquareTypes::BigBlock)});
  Stack(data, 2, 0, {Layer(SquareTypes::SugarSquare)});
  FieldBoard* f = Build(std::move(data));
  f->GetSquare(2, 0)->cannotBeDestroy = true;  // the board square itself ignores damage
  // Three rounds a second apart, so that neither the guard nor a falling layer can be the reason
  // nothing happens.
  for (int i = 0; i < 3; ++i) {
    for (int col = 0; col < 3; ++col) f->GetSquare(col, 0)->DestroyBlock();
    Run(1);
  }
  EXPECT_EQ(f->GetSquare(0, 0)->layerTypes, (Types{SquareTypes::UndestrBlock}));
  EXPECT_EQ(f->GetSquare(1, 0)->layerTypes, (Types{SquareTypes::BigBlock}))
      << "a big block goes only when it is collected";
  EXPECT_EQ(f->GetSquare(2, 0)->layerTypes, (Types{SquareTypes::SugarSquare}));
}

TEST_F(SquareBlocksTest, HitOnAnOpenSquareBreaksTheSpiralsBesideItButNotFromASpiral) {
  FieldData data = Grid(3, 1);
  FieldBoard* f = Build(std::move(data));
  // Links piece and square by hand in both directions, since these pieces do not come from
  // GenItem. The hit looks for neighbours through the squares, so `item` matters as much as
  // `square`.
  auto spiral = [&](int col) {
    auto* piece = world.CreateObject("Spiral")->AddComponent<ItemSpiral>();
    piece->currentType = ItemsTypes::SPIRAL;
    piece->square = f->GetSquare(col, 0);
    f->GetSquare(col, 0)->item = piece;
    return piece;
  };
  ItemSpiral* middle = spiral(1);
  ItemSpiral* right = spiral(2);

  // The hit on column 0 reaches the spiral in column 1. If breaking it counted as another hit,
  // column 2 would break as well.
  f->GetSquare(0, 0)->DestroyBlock();
  EXPECT_TRUE(middle->destroying) << "a spiral beside a hit square breaks";
  EXPECT_FALSE(right->destroying) << "a spiral does not pass the hit on to a spiral";
}

// ---- Big blocks -----------------------------------------------------------------------------

class BigBlockTest : public SquareBlocksTest {
 protected:
  // The order matters: components are registered first, then the target is added and the level
  // published, and only then is the session created. The target starts at 0 and is raised when the
  // field is built.
  void SetUp() override {
    SquareBlocksTest::SetUp();
    TargetContainer clear;
    clear.name = "BigBlock";
    clear.collectAction = CollectingTypes::Clear;
    level.TargetCounters.push_back(std::make_shared<TargetCounter>(
        "Blocks/BigBlock", 0, std::vector<SpriteObject>{{"block_BigBlock_1", true}}, -1, clear,
        false, TargetObject{}, &level));
    LevelData::THIS = &level;
    world.CreateObject("Session")->AddComponent<LevelManager>();
  }
  // `level` dies with the fixture, so the static pointer is cleared here; otherwise it would
  // dangle into the next test.
  void TearDown() override {
    LevelData::THIS = nullptr;
    SquareBlocksTest::TearDown();
  }

  /// A 2 x 2 big block owned by (0, 0) of a 3 x 3 field, with sugar above it on (1, 1).
  FieldBoard* BuildBlock() {
    FieldData data = Grid(3, 3);
    Stack(data, 0, 0, {Layer(SquareTypes::BigBlock)});
    Stack(data, 1, 0, {SharedWith(SquareTypes::BigBlock, {0, 0})});
    Stack(data, 0, 1, {SharedWith(SquareTypes::BigBlock, {0, 0})});
    // The shared layer comes first and the sugar last, so this cell alone is covered when the test
    // starts.
    Stack(data, 1, 1, {SharedWith(SquareTypes::BigBlock, {0, 0}), Layer(SquareTypes::SugarSquare)});
    return Build(std::move(data));
  }

  /// Collect flights started so far (each stays listed until it has landed).
  size_t Flights() {
    // `seen` keeps finished flights in the total. Its pointers are only compared, never
    // dereferenced, as the objects may be gone. A flight is counted only if this is called while
    // it is in the air.
    for (AnimateItems* a : world.FindObjectsOfType<AnimateItems>())
      if (std::find(seen.begin(), seen.end(), a) == seen.end()) seen.push_back(a);
    return seen.size();
  }

  LevelData level;
  std::vector<AnimateItems*> seen;
};

TEST_F(BigBlockTest, AllCoveredCellsShareOneBlockCentredOnThem) {
  FieldBoard* f = BuildBlock();
  Square* owner = f->GetSquare(0, 0);
  Square* block = owner->GetSubSquare();
  ASSERT_NE(block, owner);
  EXPECT_TRUE(block->isSquareToClear) << "its picture is the icon of a Clear target";
  EXPECT_TRUE(block->HasTargetMarker());
  // Four cells list the block, but only one unit is added to the target.
  EXPECT_EQ(level.TargetCounters[0]->count, 1) << "the block is counted once";
  EXPECT_EQ(f->GetSquare(1, 0)->GetSubSquare(), block);
  EXPECT_EQ(f->GetSquare(0, 1)->GetSubSquare(), block);
  EXPECT_EQ(f->GetSquare(1, 1)->layerTypes,
            (Types{SquareTypes::BigBlock, SquareTypes::SugarSquare}));
  EXPECT_EQ(owner->type, SquareTypes::BigBlock);
  EXPECT_EQ(f->GetSquare(1, 0)->type, SquareTypes::EmptySquare) << "sharing cells keep their type";
  // The midpoint of two opposite corner cells is the centre of the 2 x 2 area.
  const Vec3 centre =
      (owner->transform().position() + f->GetSquare(1, 1)->transform().position()) * 0.5f;
  EXPECT_NEAR(block->transform().position().x, centre.x, 1e-4);
  EXPECT_NEAR(block->transform().position().y, centre.y, 1e-4);
  EXPECT_FALSE(block->IsCleared()) << "sugar still covers one of its cells";
}

TEST_F(BigBlockTest, IsCollectedOnlyOnceEveryCellIsFreeAndThenLeavesAllOfThem) {
  FieldBoard* f = BuildBlock();
  Square* owner = f->GetSquare(0, 0);
  // A Ref turns false once its object is destroyed, which the end of the test relies on; a raw
  // pointer would dangle.
  Ref<Square> block = owner->GetSubSquare();

  owner->CheckBigBlockCleared();
  // Longer than the 1.5 s collection delay, so the absence of a flight means refusal and not that
  // it is still pending.
  Run(2);
  EXPECT_EQ(Flights(), 0u) << "not while a cell is covered";
  EXPECT_TRUE(block);

  Square* covered = f->GetSquare(1, 1);
  // No explicit check follows, so this hit itself must start the delayed collection.
  covered->DestroyBlock();  // wears the sugar off; the block is now on top everywhere
  EXPECT_EQ(covered->GetSubSquare(), block.get());
  EXPECT_TRUE(block->IsCleared());
  Run(1.4);
  EXPECT_EQ(Flights(), 0u) << "collected 1.5 s after the cell was freed";
  // 1.4 s and 0.2 s make 1.6 s, which brackets the 1.5 s delay from both sides.
  Run(0.2);
  ASSERT_EQ(Flights(), 1u) << "the block's picture flies to the target";
  for (Vec2Int cell : {Vec2Int{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
    Square* s = f->GetSquare(cell.x, cell.y);
    EXPECT_TRUE(s->subSquares.empty()) << cell.x << "," << cell.y;
    EXPECT_EQ(s->type, SquareTypes::EmptySquare);
  }
  Run(2);
  EXPECT_FALSE(block) << "the block object is gone";
  EXPECT_EQ(Flights(), 1u) << "no other cell collects it again";
  EXPECT_EQ(level.TargetCounters[0]->count, 0) << "counted when the picture landed";
}

TEST_F(BigBlockTest, OverJellyIsStillCollected) {
  FieldData data = Grid(2, 1);
  Stack(data, 0, 0, {Layer(SquareTypes::BigBlock)});
  Stack(data, 1, 0, {Layer(SquareTypes::JellyBlock), SharedWith(SquareTypes::BigBlock, {0, 0})});
  FieldBoard* f = Build(std::move(data));
  Square* jellyCell = f->GetSquare(1, 0);
  // The shared layer on top does not set the type, so the jelly below it does.
  EXPECT_EQ(jellyCell->type, SquareTypes::JellyBlock);
  // Asked on a sharing cell instead of the owner; the block is still collected from both. Jelly
  // lies under the block, so it does not count as a cover.
  jellyCell->CheckBigBlockCleared();
  Run(2);
  EXPECT_EQ(Flights(), 1u);
  EXPECT_EQ(jellyCell->layerTypes, (Types{SquareTypes::JellyBlock}));
  EXPECT_TRUE(f->GetSquare(0, 0)->subSquares.empty());
}

}  // namespace
}  // namespace cascade
