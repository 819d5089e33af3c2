// Entry arrows and teleport ends drawn on a field built from the shipped templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameComponents.h"
#include "board/BoardTestData.h"
#include "board/Disperser.h"
#include "board/FieldBoard.h"
#include "board/FieldDecorations.h"
#include "board/Square.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace cascade {
namespace {

using test::Cell;
using test::Grid;

// Builds fields from the shipped field template and inspects the sprites gathered under the child
// object named by kFieldDecorationsName. One test counts arrows and teleport ends by object name,
// the other compares the bounds of a spawner's pictures with its cell and the arrows. Both run
// AddFieldDecorations again after CreateField.
TEST(FieldDecorationsTest, OneArrowPerEntryCellAndOneSpritePerTeleportEnd) {
  test::TempRoot root;
  World world;
  RegisterGameComponents();
  FieldData data = Grid(3, 3);
  Cell(data, 1, 0).enterSquare = false;  // a column fed by the teleport only
  Cell(data, 0, 2).teleportCoordinatesLinked = {1, 0};
  SceneObject* o = Instantiate("Prefabs/Board/Field");
  ASSERT_NE(o, nullptr) << Templates::LastError();
  FieldBoard* f = o->GetComponent<FieldBoard>();
  f->fieldData = std::move(data);
  ASSERT_EQ(f->CreateField(), "");
  AddFieldDecorations(*f);  // a second pass replaces the first

  int entries = 0;
  for (const auto& s : f->squaresArray) entries += s && s->isEnterPoint;
  // Three top cells less the one closed above. The count comes from the built squares, so the
  // arrows are compared with what the field made, not with the definition.
  ASSERT_EQ(entries, 2);

  const SceneObject* holder = nullptr;
  int holders = 0;
  for (const auto& ch : o->children())
    if (ch->name == kFieldDecorationsName) holder = ch.get(), ++holders;
  // A repeated pass must not leave a second holder, which would draw each arrow twice.
  ASSERT_EQ(holders, 1);
  auto count = [&](const std::string& name) {
    int n = 0;
    for (const auto& ch : holder->children()) n += ch->name == name;
    return n;
  };
  EXPECT_EQ(count("EntryArrow"), entries);
  EXPECT_EQ(count("TeleportIn"), 1);
  EXPECT_EQ(count("TeleportOut"), 1);
}

TEST(FieldDecorationsTest, ASpawnerStandsBeyondItsEntryArrow) {
  test::TempRoot root;
  World world;
  RegisterGameComponents();
  // Both passes share one world; the second adds a second product to the spawner.
  for (const Spawners second : {Spawners::None, Spawners::TimeBomb}) {
    SCOPED_TRACE(second == Spawners::None ? "one product" : "two products");
    FieldData data = Grid(3, 3);
    SingleSpawn spawn;
    spawn.SpawnersType = Spawners::SpiralBlock;
    spawn.SpawnPersentage = 0.5f;
    spawn.SpawnersType_2 = second;
    Cell(data, 1, 0).spawners = {spawn};
    SceneObject* o = Instantiate("Prefabs/Board/Field");
    ASSERT_NE(o, nullptr) << Templates::LastError();
    FieldBoard* f = o->GetComponent<FieldBoard>();
    f->fieldData = std::move(data);
    ASSERT_EQ(f->CreateField(), "");
    AddFieldDecorations(*f);
    Square* entry = f->GetSquare(1, 0);
    ASSERT_TRUE(entry && entry->isEnterPoint && entry->SpawnerObject);
    // The square's position is its centre, so half the size is taken off to get the lower left
    // corner.
    const Rect cell{entry->transform().position().x - f->squareWidth / 2,
                    entry->transform().position().y - f->squareHeight / 2, f->squareWidth,
                    f->squareHeight};
    std::vector<Rect> arrows;
    for (const auto& ch : o->Find(kFieldDecorationsName)->children())
      if (ch->name == "EntryArrow") arrows.push_back(ch->GetComponent<SpriteRenderer>()->Bounds());
    // All three top cells are entries, and the spawner must keep clear of its neighbours' arrows
    // too.
    ASSERT_EQ(arrows.size(), 3u);
    int drawn = 0;
    for (const SpriteRenderer* r :
         entry->SpawnerObject->GetComponentsInChildren<SpriteRenderer>()) {
      const Rect b = r->Bounds();
      // A renderer with no width covers nothing and does not count as drawn.
      if (b.w <= 0) continue;
      ++drawn;
      // y grows upwards, so the lower edge of the picture must lie above the upper edge of the
      // cell.
      EXPECT_GT(b.y, cell.y + cell.h) << r->gameObject()->name << " stands above its cell";
      for (const Rect& a : arrows)
        EXPECT_FALSE(b.Overlaps(a)) << r->gameObject()->name << " covers an entry arrow";
    }
    EXPECT_GE(drawn, 2) << "the body and its product";
    // Removes this field, and the step lets the world finish with it before the next pass builds
    // another in the same place.
    Destroy(o);
    world.Step(1, 1.0 / 60);
  }
}

}  // namespace
}  // namespace cascade
