#pragma once
// The boards the scan benchmarks measure: a 9 x 9 field of plain squares with a simple piece on
// each, built directly (no session, no falls).
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "items/IColorableComponent.h"
#include "items/ItemSimple.h"
#include "platform/World.h"

namespace cascade::bench {

constexpr int kSize = 9;

/// A 9 x 9 field of plain squares with a simple piece on each; `colorAt` gives the colours.
template <class ColorAt>
FieldBoard* BuildBoard(World& world, ColorAt colorAt) {
  FieldBoard* field = world.CreateObject("Field")->AddComponent<FieldBoard>();
  field->fieldData.maxCols = field->fieldData.maxRows = kSize;
  field->fieldData.levelSquares.assign(kSize * kSize, SquareBlocks{});
  for (int i = 0; i < kSize * kSize; ++i) {
    SquareBlocks& cell = field->fieldData.levelSquares[static_cast<size_t>(i)];
    cell.block = SquareTypes::EmptySquare;
    cell.direction = {0, -1};
    cell.position = {i % kSize, i / kSize};
    cell.enterSquare = i < kSize;
  }
  if (!field->CreateField().empty()) return nullptr;
  for (int row = 0; row < kSize; ++row)
    for (int col = 0; col < kSize; ++col) {
      Square* sq = field->GetSquare(col, row);
      SceneObject* o = world.CreateObject("piece", sq->gameObject());
      auto* paint = o->AddComponent<IColorableComponent>();
      Item* item = o->AddComponent<ItemSimple>();
      paint->color = colorAt(col, row);
      item->square = sq;
      item->field = field;
      sq->item = item;
    }
  return field;
}

}  // namespace cascade::bench
