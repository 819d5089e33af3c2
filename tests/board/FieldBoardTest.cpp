// Building a field: squares, geometry, flow links, sequences, queries and rejected definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GameComponents.h"
#include "board/BoardTestData.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "items/ItemMulticolor.h"
#include "level/ScriptableLevelManager.h"
#include "platform/Rendering.h"
#include "platform/World.h"

namespace cascade {
namespace {

using test::Cell;
using test::Grid;

// Builds fields from small grids and checks what CreateField makes of them: positions, floor
// pattern, flow links, walls, teleports, block layers and error texts. Rows count downwards while
// y grows upwards, so the flow {0, -1} leads to the next higher row. Each cell's flow decides its
// nextSquare, and a sequence lists squares from the end of a flow back towards its start. Tests
// compare squares as column and row pairs, with {-9, -9} for a null square since no field has such
// a cell. Most tests use a bare field object; the last ones instantiate the shipped field
// template.
constexpr Vec2Int kNull{-9, -9};

// Null squares are kept as kNull instead of being skipped, so a test also sees at which place in
// the list a square is absent.
std::vector<Vec2Int> Cells(const std::vector<Square*>& squares) {
  std::vector<Vec2Int> out;
  for (const Square* s : squares) out.push_back(s ? Vec2Int{s->col, s->row} : kNull);
  return out;
}

Vec2Int CellOf(const Square* s) {
  return s ? Vec2Int{s->col, s->row} : kNull;
}

class FieldBoardTest : public ::testing::Test {
 protected:
  // Leaves the field unbuilt, for tests that set the geometry first or expect CreateField to
  // return an error.
  FieldBoard* Make(FieldData data) {
    SceneObject* o = world.CreateObject("Field");
    FieldBoard* f = o->AddComponent<FieldBoard>();
    f->fieldData = std::move(data);
    f->levelFile = "Levels/Level_42";
    f->squareSprite1 = alt;
    return f;
  }
  // Uses EXPECT because the ASSERT macros need a function returning void. A failed build is
  // recorded and the test goes on with the returned field.
  FieldBoard* Build(FieldData data) {
    FieldBoard* f = Make(std::move(data));
    EXPECT_EQ(f->CreateField(), "");
    return f;
  }

  World world;
  // A sprite of the test's own, so the checker test can recognise alternate squares by comparing
  // pointers.
  std::shared_ptr<Sprite> alt = Sprite::Placeholder("alternate floor");
};

TEST_F(FieldBoardTest, CheckerPatternDependsOnTheEvennessOfTheColumnCount) {
  for (int cols : {9, 8}) {
    SCOPED_TRACE(cols);
    FieldBoard* f = Build(Grid(cols, 9));
    auto alternate = [&](int col, int row) {
      return f->GetSquare(col, row)->GetComponent<SpriteRenderer>()->sprite == alt;
    };
    // A square is alternate when col + row, plus 1 for an even column count, is odd. Cell (0, 0)
    // gives 0 with nine columns and stays plain, but gives 1 with eight and is alternate.
    const bool even = cols % 2 == 0;
    EXPECT_EQ(alternate(0, 0), even);
    EXPECT_EQ(alternate(1, 1), even);
    EXPECT_EQ(alternate(1, 0), !even);
    EXPECT_EQ(alternate(0, 1), !even);
    // Sweeps the whole field with the same formula; ASSERT stops at the first wrong square instead
    // of reporting dozens.
    for (int row = 0; row < 9; ++row)
      for (int col = 0; col < cols; ++col)
        ASSERT_EQ(alternate(col, row), (col + row + (even ? 1 : 0)) % 2 == 1) << col << "," << row;
  }
}

TEST_F(FieldBoardTest, SquaresArePlacedFromTheFirstPositionAndTheFieldIsCentredVertically) {
  FieldBoard* f = Make(Grid(3, 2));
  f->firstSquarePosition = {-1.2f, 0.6f};
  f->squareWidth = 1.0f;
  f->squareHeight = 2.0f;
  EXPECT_EQ(f->GetPosition(), Vec2(0, 0)) << "no pivot before the field is built";
  ASSERT_EQ(f->CreateField(), "");

  // Column 2 gives -1.2 + 2 * 1 = 0.8 and row 1 gives 0.6 - 1 * 2 = -1.4. Local positions do not
  // show the vertical centring, which moves the field as a whole.
  const Vec3 local = f->GetSquare(2, 1)->transform().localPosition;
  EXPECT_FLOAT_EQ(local.x, 0.8f);
  EXPECT_FLOAT_EQ(local.y, -1.4f);
  ASSERT_TRUE(f->pivot);
  EXPECT_EQ(f->pivot->name, "Pivot");
  // The pivot lies midway between the outer square centres. In x that is (-1.2 + 0.8) / 2 = -0.2,
  // which is kept; in y it would be (0.6 - 1.4) / 2 = -0.4, so the field is raised by 0.4 to bring
  // it to 0.
  EXPECT_NEAR(f->GetPosition().x, -0.2f, 1e-5f);
  EXPECT_NEAR(f->GetPosition().y, 0.0f, 1e-5f);

  // The rectangle runs between the centres of the outer squares, not their edges: three columns of
  // width 1 give 2, two rows of height 2 give 2. Its y is the top row after centring, 0.6 + 0.4 =
  // 1.0.
  const Rect rect = f->GetFieldRect();
  EXPECT_NEAR(rect.x, -1.2f, 1e-5f);
  EXPECT_NEAR(rect.y, 1.0f, 1e-5f);
  EXPECT_NEAR(rect.w, 2.0f, 1e-5f);
  EXPECT_NEAR(rect.h, 2.0f, 1e-5f);

  // SetPosition moves the pivot to the given point and the squares with it. The shift is (5.2, 5),
  // which takes the first square from (-1.2, 1.0) to (4, 6).
  f->SetPosition({5, 5});
  EXPECT_NEAR(f->GetPosition().x, 5.0f, 1e-5f);
  EXPECT_NEAR(f->GetPosition().y, 5.0f, 1e-5f);
  const Vec3 first = f->GetSquare(0, 0)->transform().position();
  EXPECT_NEAR(first.x, 4.0f, 1e-5f);
  EXPECT_NEAR(first.y, 6.0f, 1e-5f);
}

TEST_F(FieldBoardTest, GetSquareRoundsAndClamps) {
  FieldBoard* f = Build(Grid(5, 5));
  struct Case {
    int col, row;
    bool safe;
    Vec2Int want;
  };
  // Outside the field the plain lookup gives null, while the safe one clamps each coordinate on
  // its own: (7, -3) becomes (4, 0).
  for (const Case& c : std::vector<Case>{{-1, 0, false, kNull},
                                         {-1, 0, true, {0, 0}},
                                         {7, -3, true, {4, 0}},
                                         {5, 0, false, kNull},
                                         {0, 5, false, kNull},
                                         {4, 4, false, {4, 4}}})
    EXPECT_EQ(CellOf(f->GetSquare(c.col, c.row, c.safe)), c.want) << c.col << "," << c.row;

  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct VCase {
    Vec2 v;
    Vec2Int want;
  };
  // Coordinates are rounded, not truncated: -0.4 becomes column 0, but -0.6 becomes -1 and is
  // outside, as 4.6 becomes 5. NaN and 1e30 have no int value, and converting them is undefined in
  // C++, so the lookup has to give null for them.
  for (const VCase& c : std::vector<VCase>{{{2.4f, 3.6f}, {2, 4}},
                                           {{-0.4f, 0.2f}, {0, 0}},
                                           {{-0.6f, 0}, kNull},
                                           {{4.6f, 0}, kNull},
                                           {{nan, 1}, kNull},
                                           {{1e30f, 1}, kNull}})
    EXPECT_EQ(CellOf(f->GetSquare(c.v)), c.want) << c.v.x << "," << c.v.y;
}

TEST_F(FieldBoardTest, FieldSegmentIsRowMajorWithBoundsIncluded) {
  FieldBoard* f = Build(Grid(5, 5));
  // The arguments are a start cell and a width and height, with the far bounds included: width 2
  // and height 1 cover three columns and two rows, six entries.
  EXPECT_EQ(Cells(f->GetFieldSeqment({0, 0, 2, 1})),
            (std::vector<Vec2Int>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
  // Columns 3 to 5 and rows -1 to 0. Cells outside the field stay in the list as null, so a
  // position in the list still tells which cell it stands for.
  EXPECT_EQ(Cells(f->GetFieldSeqment({3, -1, 2, 1})),
            (std::vector<Vec2Int>{kNull, kNull, kNull, {3, 0}, {4, 0}, kNull}));
}

TEST_F(FieldBoardTest, ColumnsFedFromTheTopFormOneSequenceEach) {
  FieldBoard* f = Build(Grid(3, 4));
  const auto sequences = f->GetSquareSequence();
  ASSERT_EQ(sequences.size(), 3u);
  // Bottom square first and entry cell last, against the flow; orderInSequence below counts the
  // same way, so row 3 has 0 and row 2 has 1.
  EXPECT_EQ(Cells(sequences[1]), (std::vector<Vec2Int>{{1, 3}, {1, 2}, {1, 1}, {1, 0}}));
  EXPECT_EQ(f->enterPoints, 3);

  Square* s = f->GetSquare(1, 2);
  EXPECT_EQ(s->orderInSequence, 1);
  EXPECT_FALSE(s->IsBottom());
  EXPECT_TRUE(f->GetSquare(1, 3)->IsBottom());
  EXPECT_EQ(CellOf(s->nextSquare.get()), (Vec2Int{1, 3}));
  EXPECT_EQ(CellOf(s->GetPreviousSquare()), (Vec2Int{1, 1}));
  EXPECT_EQ(CellOf(s->enterSquare.get()), (Vec2Int{1, 0}));
  EXPECT_TRUE(s->linkedEnterSquare);
  // The squares upstream of this one, nearest first and without the square itself.
  std::vector<Square*> upstream;
  for (const auto& r : s->sequenceBeforeThisSquare) upstream.push_back(r.get());
  EXPECT_EQ(Cells(upstream), (std::vector<Vec2Int>{{1, 1}, {1, 0}}));

  EXPECT_EQ(Cells(f->GetBottomRow()), (std::vector<Vec2Int>{{0, 3}, {1, 3}, {2, 3}}));
  EXPECT_EQ(f->GetEmptySquares().size(), 12u) << "every square waits for a piece";
}

TEST_F(FieldBoardTest, ColumnWithoutEntryCellFormsASequencePerSquareNotReached) {
  FieldData data = Grid(2, 3);
  Cell(data, 1, 0).enterSquare = false;
  FieldBoard* f = Build(std::move(data));

  const auto sequences = f->GetSquareSequence();
  // One sequence for the fed column, plus one for each of the three squares of the other column,
  // which no entry reaches. Those three are equal, so code walking all sequences meets the same
  // squares several times.
  ASSERT_EQ(sequences.size(), 4u);
  EXPECT_EQ(Cells(sequences[0]), (std::vector<Vec2Int>{{0, 2}, {0, 1}, {0, 0}}));
  for (size_t i = 1; i < 4; ++i)
    EXPECT_EQ(Cells(sequences[i]), (std::vector<Vec2Int>{{1, 2}, {1, 1}, {1, 0}}));

  Square* bottom = f->GetSquare(1, 2);
  EXPECT_EQ(bottom->orderInSequence, 0);
  // enterSquare is set even when the flow starts at a cell that enters no pieces;
  // linkedEnterSquare is what tells whether pieces can arrive.
  EXPECT_EQ(CellOf(bottom->enterSquare.get()), (Vec2Int{1, 0})) << "where its flow begins";
  EXPECT_FALSE(bottom->linkedEnterSquare);
  // The squares of column 1 are empty too, but nothing can feed them, so they are not listed as
  // waiting.
  EXPECT_EQ(Cells(f->GetEmptySquares()), (std::vector<Vec2Int>{{0, 0}, {0, 1}, {0, 2}}));
}

TEST_F(FieldBoardTest, HoleEndsASequenceAndCutsTheSquaresBelowFromTheirEntry) {
  FieldData data = Grid(1, 3);
  Cell(data, 0, 1).block = SquareTypes::NONE;
  FieldBoard* f = Build(std::move(data));

  Square* hole = f->GetSquare(0, 1);
  EXPECT_TRUE(hole->IsNone());
  EXPECT_FALSE(hole->IsFree());
  EXPECT_FALSE(hole->GetComponent<SpriteRenderer>()->enabled()) << "a hole shows no floor";
  // The flow of the top cell ends at the hole, which makes that cell a whole sequence by itself.
  EXPECT_EQ(Cells(f->GetSquareSequence()[0]), (std::vector<Vec2Int>{{0, 0}}));
  Square* below = f->GetSquare(0, 2);
  // The search for the entry looks past the hole and still finds the top cell, but the link is
  // reported as cut.
  EXPECT_EQ(CellOf(below->enterSquare.get()), (Vec2Int{0, 0}));
  EXPECT_FALSE(below->linkedEnterSquare);
  EXPECT_EQ(Cells(f->GetEmptySquares()), (std::vector<Vec2Int>{{0, 0}}));
  // The top cell counts as a bottom square because its flow stops there. The list can name a
  // square twice, so callers must not take its size for the number of columns.
  EXPECT_EQ(Cells(f->GetBottomRow()), (std::vector<Vec2Int>{{0, 0}, {0, 0}, {0, 2}}));
}

TEST_F(FieldBoardTest, OppositeFlowsAndMissingFlowsGetAWallSeenFromBothSides) {
  struct Case {
    const char* name;
    int cols, rows;
    Vec2 first, second;
    Vec2 wall;  // side of the first square
  };
  for (const Case& c :
       std::vector<Case>{{"left and right", 2, 1, Square::kRight, Square::kLeft, Square::kRight},
                         {"down and up", 1, 2, Square::kDown, Square::kUp, Square::kDown}}) {
    SCOPED_TRACE(c.name);
    // No entry cells are needed here, since only the walls between two squares are tested.
    FieldData data = Grid(c.cols, c.rows, false);
    data.levelSquares[0].direction = c.first;
    data.levelSquares[1].direction = c.second;
    FieldBoard* f = Build(std::move(data));
    Square* a = f->squaresArray[0].get();
    Square* b = f->squaresArray[1].get();
    EXPECT_TRUE(a->IsDirectionRestricted(c.wall));
    // The same wall seen from the other square: the right side of the first is the left side of
    // the second, hence the negated direction.
    EXPECT_TRUE(b->IsDirectionRestricted(-c.wall));
    EXPECT_FALSE(a->nextSquare);
    EXPECT_FALSE(b->nextSquare);
    // The field has only two squares, so hiding the one neighbour leaves the list empty.
    EXPECT_TRUE(a->GetAllNeghborsCross().empty());
    EXPECT_NE(a->gameObject()->Find("Border"), nullptr);
  }
  // Without a flow a cell would wall itself off from its neighbours: the field is refused.
  FieldData still = Grid(2, 1, false);
  // The second cell has index 1, which the message gives both as an index and as cell 1,0. The
  // full text is compared here, so any change of wording has to be made in this test too.
  still.levelSquares[1].direction = {0, 0};
  EXPECT_EQ(Make(std::move(still))->CreateField(),
            "Levels/Level_42: fields[0].levelSquares[1].direction: cell 1,0: a playable cell "
            "needs a flow: up [0, 1], down [0, -1], left [-1, 0] or right [1, 0]");
}

TEST_F(FieldBoardTest, SeparatorOnTheRightHidesBothWaysOnTheLeftOnlyOneWay) {
  FieldData data = Grid(4, 1);
  for (auto& cell : data.levelSquares) cell.direction = Square::kRight;
  Cell(data, 1, 0).separatorIndexes[1] = true;  // right side of (1, 0)
  Cell(data, 3, 0).separatorIndexes[0] = true;  // left side of (3, 0)
  FieldBoard* f = Build(std::move(data));

  EXPECT_EQ(f->GetSquare(1, 0)->GetNeighborRight(), nullptr);
  EXPECT_EQ(f->GetSquare(2, 0)->GetNeighborLeft(), nullptr);
  EXPECT_EQ(f->GetSquare(3, 0)->GetNeighborLeft(), nullptr);
  // The left separator of (3, 0) does not hide that square from (2, 0), so the flow out of (2, 0)
  // stays linked.
  EXPECT_EQ(CellOf(f->GetSquare(2, 0)->GetNeighborRight()), (Vec2Int{3, 0}));
  EXPECT_EQ(CellOf(f->GetSquare(2, 0)->nextSquare.get()), (Vec2Int{3, 0}));
  // Next and previous are therefore not always mirror images: (2, 0) names (3, 0) as next, while
  // (3, 0) has no previous square.
  EXPECT_EQ(f->GetSquare(3, 0)->GetPreviousSquare(), nullptr) << "the flow in is hidden";
  EXPECT_EQ(f->GetSquare(1, 0)->nextSquare.get(), nullptr);
  // Passing false looks through the separator and returns the square that really lies there.
  EXPECT_EQ(CellOf(f->GetSquare(1, 0)->GetNeighborRight(false)), (Vec2Int{2, 0}));
}

TEST_F(FieldBoardTest, ReverseDirectionAndNeighboursNeverNameTheSquareItself) {
  FieldData data = Grid(2, 1);
  Cell(data, 0, 0).direction = Square::kLeft;
  FieldBoard* f = Build(std::move(data));
  EXPECT_EQ(f->GetSquare(0, 0)->GetReverseDirection(), Square::kRight);
  // Stored cells always flow along an axis; a square's flow off the axes reverses to up.
  f->GetSquare(1, 0)->direction = {0.3f, 0.3f};
  EXPECT_EQ(f->GetSquare(1, 0)->GetReverseDirection(), Square::kUp);
  // There is no row below and no column to the left, and a lookup clamped to the field would land
  // on this very square. Null is required, since a square that is its own neighbour could send a
  // walk round forever.
  EXPECT_EQ(f->GetSquare(0, 0)->GetNeighborBottom(false, true), nullptr);
  EXPECT_EQ(f->GetSquare(0, 0)->GetNeighborLeft(false, true), nullptr);
}

TEST_F(FieldBoardTest, TeleportLinksTwoColumnsIntoOneSequenceAndItsPath) {
  FieldData data = Grid(2, 3);
  Cell(data, 1, 0).enterSquare = false;
  // The bottom of column 0 leads to the top of column 1, which has no entry of its own and is fed
  // only through the teleport.
  Cell(data, 0, 2).teleportCoordinatesLinked = {1, 0};
  FieldBoard* f = Build(std::move(data));

  Square* exit = f->GetSquare(1, 0);
  Square* entry = f->GetSquare(0, 2);
  EXPECT_EQ(entry->teleportDestination.get(), exit);
  EXPECT_EQ(exit->teleportOrigin.get(), entry);
  // Both ends are joined as ordinary next and previous squares, so code that follows the flow
  // needs no special case for a teleport.
  EXPECT_EQ(entry->nextSquare.get(), exit);
  EXPECT_EQ(exit->GetPreviousSquare(), entry);

  const auto sequences = f->GetSquareSequence();
  ASSERT_EQ(sequences.size(), 1u);
  // Two columns of three squares make one sequence of six, walked back from the bottom of column 1
  // through the teleport to the entry of column 0.
  EXPECT_EQ(Cells(sequences[0]),
            (std::vector<Vec2Int>{{1, 2}, {1, 1}, {1, 0}, {0, 2}, {0, 1}, {0, 0}}));
  EXPECT_EQ(CellOf(f->GetSquare(1, 2)->enterSquare.get()), (Vec2Int{0, 0}));
  EXPECT_TRUE(f->GetSquare(1, 2)->linkedEnterSquare);

  auto path = f->GetWaypoints(f->GetSquare(0, 1), f->GetSquare(1, 1));
  std::vector<Square*> squares;
  std::vector<bool> instant;
  for (const Waypoint& w : path) {
    squares.push_back(w.square.get());
    instant.push_back(w.instant);
    EXPECT_EQ(w.destPosition, w.square->transform().position());
  }
  EXPECT_EQ(Cells(squares), (std::vector<Vec2Int>{{0, 1}, {0, 2}, {1, 0}, {1, 1}}));
  // The flag is set on the teleport's entry, the square before the jump, and not on the exit where
  // the piece appears. Start and destination are both part of the path.
  EXPECT_EQ(instant, (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(f->GetWaypoints(f->GetSquare(1, 1), f->GetSquare(0, 0)).empty())
      << "a destination upstream cannot be reached";
}

TEST_F(FieldBoardTest, FlowInACircleIsRejectedNamingTheLevelFile) {
  struct Case {
    const char* name;
    std::function<FieldData()> make;
  };
  const std::vector<Case> cases{
      {"loop of four squares",
       [] {
         FieldData d = Grid(2, 2, false);
         // The flow goes right, down, left and up, which leads back to (0, 0) after four steps.
         Cell(d, 0, 0).direction = Square::kRight;
         Cell(d, 1, 0).direction = Square::kDown;
         Cell(d, 1, 1).direction = Square::kLeft;
         Cell(d, 0, 1).direction = Square::kUp;
         return d;
       }},
      {"teleport back to the top",
       [] {
         FieldData d = Grid(1, 3);
         // The bottom cell sends pieces to (0, 0), from where the column flows down to the bottom
         // cell again.
         Cell(d, 0, 2).teleportCoordinatesLinked = {0, 0};
         return d;
       }},
      {"teleport into itself",
       [] {
         FieldData d = Grid(1, 1);
         // The shortest circle: the cell is its own destination.
         Cell(d, 0, 0).teleportCoordinatesLinked = {0, 0};
         return d;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldBoard* f = Make(c.make());
    const std::string error = f->CreateField();
    // All three circles pass through cell 0 and are reported there. The path is matched without a
    // closing colon, so the message may go on to name a field of that cell.
    EXPECT_NE(error.find("Levels/Level_42: fields[0].levelSquares[0]"), std::string::npos) << error;
    EXPECT_NE(error.find("circle"), std::string::npos) << error;
  }
}

TEST_F(FieldBoardTest, InvalidDefinitionsAreRejectedNamingTheField) {
  struct Case {
    const char* name;
    std::function<void(FieldData&)> spoil;
    const char* field;
  };
  // Each case spoils one thing in a valid 3 x 3 grid, so the error can only come from that change.
  // The first leaves 5 cells where 9 are needed.
  const std::vector<Case> cases{
      {"too few cells", [](FieldData& d) { d.levelSquares.resize(5); }, "fields[0].levelSquares:"},
      {"no rows", [](FieldData& d) { d.maxRows = 0; }, "fields[0].maxRows:"},
      {"teleport outside",
       [](FieldData& d) {
         // Columns run from 0 to 2, so column 3 is just outside. The spoiled cell (1, 1) has index
         // 1 + 1 * 3 = 4.
         Cell(d, 1, 1).teleportCoordinatesLinked = {3, 0};
       },
       "fields[0].levelSquares[4].teleportCoordinatesLinked:"},
      {"big block owner without the block",
       [](FieldData& d) {
         SquareTypeLayer shared;
         shared.squareType = SquareTypes::BigBlock;
         // Marks the layer as part of a block that another cell owns. The named owner (0, 0) holds
         // no BigBlock, so the reference leads nowhere and must be rejected.
         shared.anotherSquare = true;
         shared.originalPos = {0, 0};
         Cell(d, 1, 0).blocks = {SquareTypeLayer{}, shared};
         Cell(d, 1, 0).blocks[0].squareType = SquareTypes::EmptySquare;
       },
       "fields[0].levelSquares[1].blocks[1].originalPos:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldData data = Grid(3, 3);
    c.spoil(data);
    FieldBoard* f = Make(std::move(data));
    const std::string error = f->CreateField();
    // The colon at the end of most expected fields pins the path exactly: an error on a deeper
    // field would not match.
    EXPECT_NE(error.find(std::string("Levels/Level_42: ") + c.field), std::string::npos) << error;
  }
}

TEST_F(FieldBoardTest, BlockLayersAreStackedFromTheCellDefinition) {
  test::TempRoot root;  // the layers come from the shipped block templates
  // This fixture does not register components itself, and the block templates name theirs by type.
  RegisterGameComponents();
  auto layer = [](SquareTypes t) {
    SquareTypeLayer l;
    l.squareType = t;
    return l;
  };
  FieldData data = Grid(4, 1);
  Cell(data, 0, 0).blocks = {layer(SquareTypes::EmptySquare), layer(SquareTypes::SolidBlock),
                             layer(SquareTypes::SolidBlock)};
  // Jelly is defined above the solid block but is stacked below it, so the order of layers can
  // differ from the order in the definition.
  Cell(data, 1, 0).blocks = {layer(SquareTypes::EmptySquare), layer(SquareTypes::SolidBlock),
                             layer(SquareTypes::JellyBlock)};
  Cell(data, 2, 0).obstacle = SquareTypes::SolidBlock;  // older form, on the plain floor
  Cell(data, 2, 0).obstacleLayer = 2;
  Cell(data, 3, 0).blocks = {layer(SquareTypes::EmptySquare), layer(SquareTypes::JellyBlock)};
  FieldBoard* f = Build(std::move(data));

  using V = std::vector<SquareTypes>;
  EXPECT_EQ(f->GetSquare(0, 0)->layerTypes, (V{SquareTypes::SolidBlock, SquareTypes::SolidBlock}));
  // The type of a square is that of its top layer, or the floor type when it has none.
  EXPECT_EQ(f->GetSquare(0, 0)->type, SquareTypes::SolidBlock);
  EXPECT_EQ(f->GetSquare(1, 0)->layerTypes, (V{SquareTypes::JellyBlock, SquareTypes::SolidBlock}))
      << "jelly goes to the bottom";
  EXPECT_EQ(f->GetSquare(1, 0)->type, SquareTypes::SolidBlock);
  EXPECT_EQ(f->GetSquare(2, 0)->layerTypes, (V{SquareTypes::SolidBlock, SquareTypes::SolidBlock}));
  EXPECT_EQ(f->GetSquare(3, 0)->type, SquareTypes::JellyBlock);
  // Layers are counted over all squares: 2 + 1 + 2 solid ones and 1 + 1 of jelly. An unknown name
  // gives 0 instead of an error.
  EXPECT_EQ(f->CountSquaresByType("SolidBlock"), 5);
  EXPECT_EQ(f->CountSquaresByType("JellyBlock"), 2);
  EXPECT_EQ(f->CountSquaresByType("NoSuchBlock"), 0);
}

TEST(FieldBoardLongDestructions, OnlyAnActiveOneOfTheCurrentWorldCounts) {
  World older;
  SceneObject* elsewhere = older.CreateObject("Bomb");
  elsewhere->AddComponent<ItemMulticolor>()->longDestroying = true;
  // Created after the older world and so the current one; the flagged piece in the older world
  // must not hold up this field.
  World world;
  FieldBoard* field = world.CreateObject("Field")->AddComponent<FieldBoard>();
  EXPECT_FALSE(field->DestroyingItemsExist()) << "another world's wipe";

  SceneObject* bomb = world.CreateObject("Bomb");
  auto* kind = bomb->AddComponent<ItemMulticolor>();
  EXPECT_FALSE(field->DestroyingItemsExist());
  // The component's presence is not enough, the flag has to be set as well.
  kind->longDestroying = true;
  EXPECT_TRUE(field->DestroyingItemsExist());
  bomb->SetActive(false);
  EXPECT_FALSE(field->DestroyingItemsExist()) << "a pooled piece waits inactive";
  bomb->SetActive(true);
  EXPECT_TRUE(field->DestroyingItemsExist());
  world.Destroy(bomb);
  // A frame runs between Destroy and the check, so this test promises nothing about the time
  // before that frame.
  world.Frame(0.01);
  EXPECT_FALSE(field->DestroyingItemsExist());
}

// ---- Built from the shipped templates -------------------------------------------------------

class FieldFromTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterGameComponents(); }
  FieldBoard* Instantiate(FieldData data) {
    // The qualified name is needed because this method hides the free function of the same name.
    SceneObject* o = cascade::Instantiate("Prefabs/Board/Field");
    EXPECT_NE(o, nullptr) << Templates::LastError();
    // A missing template is recorded as a failure and null is returned, so callers have to assert
    // on the result before using it.
    if (!o) return nullptr;
    FieldBoard* f = o->GetComponent<FieldBoard>();
    f->fieldData = std::move(data);
    return f;
  }
  test::TempRoot root;
  World world;
};

TEST_F(FieldFromTemplateTest, SquaresComeFromTheSquareTemplateWithOutline) {
  FieldData data = Grid(3, 3);
  // Makes (0, 1) a teleport exit for the mask check below. Column 0 does not flow back to (2, 2),
  // so no circle arises.
  Cell(data, 2, 2).teleportCoordinatesLinked = {0, 1};
  FieldBoard* f = Instantiate(std::move(data));
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->CreateField(), "");
  EXPECT_EQ(f->squareSprite1, Sprites::Get("square_floor_alt"));
  // With three columns, (1, 0) has an odd sum and shows the alternate floor, while (0, 0) shows
  // the plain one.
  EXPECT_EQ(f->GetSquare(1, 0)->GetComponent<SpriteRenderer>()->sprite, f->squareSprite1);
  EXPECT_NE(f->GetSquare(0, 0)->GetComponent<SpriteRenderer>()->sprite, f->squareSprite1);

  auto count = [](Square* s, const char* name) {
    int n = 0;
    // Only direct children of the square are counted.
    for (const auto& ch : s->gameObject()->children()) n += ch->name == name;
    return n;
  };
  EXPECT_EQ(count(f->GetSquare(0, 0), "Outline"), 2) << "top and left face the edge";
  EXPECT_EQ(count(f->GetSquare(1, 1), "Outline"), 0);
  // The field's own masks cover its playable squares (pieces show only inside them), so the
  // shipped square template adds no mask above entry cells or teleport exits.
  EXPECT_EQ(count(f->GetSquare(1, 0), "Mask"), 0);
  EXPECT_EQ(count(f->GetSquare(0, 1), "Mask"), 0);
}

TEST_F(FieldFromTemplateTest, EveryShippedLevelBuilds) {
  // Stops at the first number without a file, so levels have to be numbered from 1 without gaps to
  // be covered.
  for (int level = 1; Resources::Exists("Levels/Level_" + std::to_string(level)); ++level) {
    SCOPED_TRACE(level);
    LevelLoadResult loaded = ScriptableLevelManager::LoadLevel(level);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    for (size_t i = 0; i < loaded.level->fields.size(); ++i) {
      FieldBoard* f = Instantiate(loaded.level->fields[i]);
      ASSERT_NE(f, nullptr);
      f->levelFile = "Levels/Level_" + std::to_string(level);
      f->fieldIndex = static_cast<int32_t>(i);
      EXPECT_EQ(f->CreateField(), "");
      // A field without an entry cell could never receive new pieces.
      EXPECT_GT(f->enterPoints, 0);
    }
  }
}

}  // namespace
}  // namespace cascade
