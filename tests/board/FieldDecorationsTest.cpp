// Entry arrows and teleport ends drawn on a field built from the shipped templates.
#include <gtest/gtest.h>

#include <string>

#include "GameComponents.h"
#include "board/BoardTestData.h"
#include "board/FieldBoard.h"
#include "board/FieldDecorations.h"
#include "board/Square.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace cascade {
namespace {

using test::Cell;
using test::Grid;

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
  ASSERT_EQ(entries, 2);

  const SceneObject* holder = nullptr;
  int holders = 0;
  for (const auto& ch : o->children())
    if (ch->name == kFieldDecorationsName) holder = ch.get(), ++holders;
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

}  // namespace
}  // namespace cascade
