// Piece entry: the refill of entry cells, the spawner draw and ingredients one at a time.
#include "board/Disperser.h"
#include "board/PieceOpsFixture.h"
#include "targets/TargetCounter.h"

namespace cascade {
namespace {

using test::Cell;
using test::Grid;
using test::PieceOpsTest;

class PieceEntryTest : public PieceOpsTest {
 protected:
  /// A spawner with two products on the single entry cell of a 1 x 3 field.
  SingleSpawn Spawn(Spawners first, float p1, Spawners second, float p2) {
    SingleSpawn s;
    s.SpawnersType = first;
    s.SpawnPersentage = p1;
    s.SpawnersType_2 = second;
    s.SpawnPersentage_2 = p2;
    return s;
  }
  /// An open ingredient target needing `count` of "ingredient_01".
  void IngredientTarget(int32_t count) {
    auto counter = std::make_shared<TargetCounter>(
        "Items/Ingredient", count, std::vector<SpriteObject>{{"ingredient_01", true}}, 0,
        std::nullopt, false, TargetObject{}, level.get());
    counter->collectingAction = CollectingTypes::ReachBottom;
    counter->extraObject = "ingredient_01";
    counter->extraObjects = {"ingredient_01"};
    level->TargetCounters = {counter};
  }
  int Ingredients() const {
    int n = 0;
    for (Item* i : field->GetItems()) n += i->currentType == ItemsTypes::INGREDIENT;
    return n;
  }
};

TEST_F(PieceEntryTest, SpawnerKeys) {
  struct Case {
    SingleSpawn s;
    float key1, key2;
  };
  const Case cases[] = {
      {Spawn(Spawners::MARMALADE, 0.2f, Spawners::None, 0), 0.1999f, 0},
      {Spawn(Spawners::SpiralBlock, 0, Spawners::TimeBomb, 0.5f), 0.0001f, 0.5f},
  };
  for (const Case& c : cases) {
    float k1 = 0, k2 = 0;
    Square::SpawnerKeys(c.s, k1, k2);
    EXPECT_FLOAT_EQ(k1, c.key1);
    EXPECT_FLOAT_EQ(k2, c.key2);
  }
}

TEST_F(PieceEntryTest, SpawnerDrawNeverRepeatsASpecialOfTwoProducts) {
  BuildField(Grid(1, 3));
  Square* entry = At(0, 0);
  const SingleSpawn two = Spawn(Spawners::SpiralBlock, 0.3f, Spawners::TimeBomb, 0.3f);
  // The last special drawn is remembered across draws of nothing.
  Spawners lastSpecial = Spawners::None;
  int bombs = 0, spirals = 0, repeats = 0;
  for (int i = 0; i < 2000; ++i) {
    const Spawners p = entry->getSpawnersProbability(two);
    if (p == Spawners::None) continue;
    bombs += p == Spawners::TimeBomb;
    spirals += p == Spawners::SpiralBlock;
    repeats += p == lastSpecial;
    lastSpecial = p;
  }
  EXPECT_EQ(repeats, 0);
  EXPECT_GT(bombs, 100);
  EXPECT_GT(spirals, 100);
  EXPECT_EQ(entry->Prev, lastSpecial);

  // One product: no such rule; about one in five.
  const SingleSpawn one = Spawn(Spawners::MARMALADE, 0.2f, Spawners::None, 0);
  int marmalade = 0, twice = 0;
  Spawners last = Spawners::None;
  for (int i = 0; i < 2000; ++i) {
    const Spawners p = entry->getSpawnersProbability(one);
    marmalade += p == Spawners::MARMALADE;
    twice += p == Spawners::MARMALADE && last == p;
    last = p;
  }
  EXPECT_GT(marmalade, 300);
  EXPECT_LT(marmalade, 500);
  EXPECT_GT(twice, 0);
}

TEST_F(PieceEntryTest, AnEmptiedEntryCellRefillsAndTheColumnFills) {
  BuildField(Grid(2, 4));
  EXPECT_TRUE(field->GetItems().empty());
  At(0, 0)->SetItem(nullptr);
  // The new piece enters and falls down; each time the entry cell empties again.
  world.Step(3, kDt);
  for (int row = 0; row < 4; ++row) EXPECT_NE(ItemAt(0, row), nullptr) << row;
  EXPECT_EQ(ItemAt(1, 0), nullptr) << "only the emptied entry cell refills";
  EXPECT_TRUE(field->GetEmptySquares().size() == 4u);

  lm->GameStatus = GameState::RegenLevel;
  Clear(1, 0);
  At(1, 0)->SetItem(nullptr);
  EXPECT_EQ(ItemAt(1, 0), nullptr) << "no refill while the level is regenerated";
}

TEST_F(PieceEntryTest, AnEntryCellRefillsWhateverFlowsIntoItFromAbove) {
  // A three-layer solid or a hole with a direction above the entry cell is upstream of it, but
  // an entry cell makes its own pieces.
  struct Case {
    const char* what;
    std::vector<SquareTypeLayer> above;
  };
  const Case cases[] = {
      {"a three-layer solid",
       {test::Layer(SquareTypes::EmptySquare), test::Layer(SquareTypes::SolidBlock),
        test::Layer(SquareTypes::SolidBlock), test::Layer(SquareTypes::SolidBlock)}},
      {"a hole", {test::Layer(SquareTypes::NONE)}},
  };
  for (const Case& c : cases) {
    FieldData data = Grid(1, 4, false);
    Cell(data, 0, 0).blocks = c.above;
    Cell(data, 0, 0).block = c.above.back().squareType;
    Cell(data, 0, 1).enterSquare = true;
    BuildField(data);
    ASSERT_EQ(At(0, 0)->nextSquare.get(), At(0, 1)) << c.what << " flows into the entry cell";
    EXPECT_FALSE(At(0, 1)->IsHaveSolidAbove()) << c.what;
    At(0, 1)->SetItem(nullptr);
    world.Step(3, kDt);  // the new pieces fall down the column
    for (int row = 1; row < 4; ++row)
      EXPECT_NE(ItemAt(0, row), nullptr) << c.what << ", row " << row;
  }
}

TEST_F(PieceEntryTest, SpawnerCellMakesItsProductAndShowsItsIcon) {
  FieldData data = Grid(1, 3);
  Cell(data, 0, 0).spawners = {Spawn(Spawners::MARMALADE, 1.0f, Spawners::None, 0)};
  BuildField(data);
  IngredientTarget(5);  // an open target: a spawner only makes specials while one is open
  field->IngredientsByEditor = true;
  Disperser* d = At(0, 0)->Spawner.get();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->SpawnItemRenderer && d->SpawnItemRenderer->sprite);
  EXPECT_EQ(d->SpawnItemRenderer->sprite->name, "marmalade_red");
  EXPECT_FALSE(d->SpawnItemRenderer_2->gameObject()->activeSelf()) << "one product, one icon";
  At(0, 0)->SetItem(nullptr);
  ASSERT_TRUE(world.StepUntil([&] { return ItemAt(0, 2) != nullptr; }, 1, kDt));
  EXPECT_EQ(ItemAt(0, 2)->currentType, ItemsTypes::MARMALADE);
}

TEST_F(PieceEntryTest, IngredientSpawnerMakesOneOfAKindAtATimeOnEveryOtherFrame) {
  FieldData data = Grid(1, 4);
  SingleSpawn s = Spawn(Spawners::Ingredient, 0, Spawners::None, 0);
  s.IngredentSpawner_01.Ingredient_01 = true;
  Cell(data, 0, 0).spawners = {s};
  BuildField(data);
  IngredientTarget(2);
  field->IngredientsByEditor = true;  // no chance ingredients: only the spawner's
  Square* entry = At(0, 0);

  entry->SetItem(nullptr);
  ASSERT_TRUE(world.StepUntil([&] { return ItemAt(0, 3) != nullptr; }, 1, kDt));
  EXPECT_EQ(ItemAt(0, 3)->currentType, ItemsTypes::INGREDIENT);
  EXPECT_EQ(ItemAt(0, 3)->GetSprite()->name, "ingredient_01");
  world.Step(3, kDt);
  for (int row = 0; row < 4; ++row) ASSERT_NE(ItemAt(0, row), nullptr) << row;
  // The first one was collected where it landed; while it stood there or flew to its counter
  // the spawner made simple pieces only.
  EXPECT_EQ(Ingredients(), 0) << "one of a kind while it is on the board or flying";

  // Neither ingredient selected: the cell stays empty.
  Cell(field->fieldData, 0, 0).spawners.clear();
  entry->SpawnerType.IngredentSpawner_01.Ingredient_01 = false;
  Clear(0, 0);
  entry->SetItem(nullptr);
  Frames(3);
  EXPECT_EQ(ItemAt(0, 0), nullptr);
}

TEST_F(PieceEntryTest, ChanceIngredientNeverAtTheRestEndAndOnlyWhenNeeded) {
  level->limit = 3;  // a draw from 0 … 0: always due
  BuildField(Grid(1, 3, false));
  IngredientTarget(1);
  EXPECT_EQ(At(0, 2)->GetIngredientItem(), nullptr) << "the rest end of the sequence";
  SceneObject* made = At(0, 0)->GetIngredientItem();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetComponent<Item>()->currentType, ItemsTypes::INGREDIENT);
  ObjectPooler::Instance->PutBack(made);

  Put(0, 1, ItemsTypes::INGREDIENT, -1);
  EXPECT_EQ(At(0, 0)->GetIngredientItem(), nullptr) << "one on the board is the cap and the need";
}

}  // namespace
}  // namespace cascade
