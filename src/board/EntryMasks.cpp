/*
 * Splits the playable squares of a field into rectangles and lays one sprite mask over each.
 * Blocks scans the grid row by row, joins neighbouring squares into runs and stretches a block
 * downwards while the next row repeats its run exactly. Create turns each block into a mask sized
 * and centred from its corner squares, so the squares must already be built and in place.
 */
#include "board/EntryMasks.h"

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/World.h"

namespace cascade {

namespace {

bool Playable(const FieldBoard& field, int col, int row) {
  const Square* s = field.GetSquare(col, row);
  return s && !s->IsNone();
}

}  // namespace

std::vector<EntryMasks::Block> EntryMasks::Blocks(const FieldBoard& field) {
  std::vector<Block> done;
  std::vector<Block> open;  // blocks that may still grow into the next row
  for (int row = 0; row < field.maxRows(); ++row) {
    std::vector<Block> runs;
    for (int col = 0; col < field.maxCols(); ++col) {
      if (!Playable(field, col, row)) continue;
      // A hole ends the run: playable columns 0, 1 and 3 give the runs 0 to 1 and 3 to 3.
      if (!runs.empty() && runs.back().col1 == col - 1)
        runs.back().col1 = col;
      else
        runs.push_back({col, row, col, row});
    }
    std::vector<Block> next;
    for (Block run : runs) {
      bool grown = false;
      // Only an equal column span continues a block. If rows 0 and 1 span columns 0 to 3 and row 2
      // spans 1 to 3, the result is one block over rows 0 and 1 and a new one from row 2.
      for (Block& b : open)
        if (b.col0 == run.col0 && b.col1 == run.col1) {
          b.row1 = row;
          next.push_back(b);
          // The grown copy lives on in next; the mark keeps the old entry from being closed as
          // finished below.
          b.col0 = -1;  // taken
          grown = true;
          break;
        }
      if (!grown) next.push_back(run);
    }
    for (const Block& b : open)
      if (b.col0 >= 0) done.push_back(b);
    open = std::move(next);
  }
  // Blocks that reach the last row were never closed inside the loop.
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

SceneObject* EntryMasks::Create(FieldBoard& field) {
  SceneObject* owner = field.gameObject();
  if (!owner || !owner->world()) return nullptr;
  World& world = *owner->world();
  // A field built again gets fresh masks; the old holder goes at once so it is not found again.
  for (const auto& child : owner->children())
    if (child->name == kHolderName) {
      child->SetActive(false);
      child->name += " (old)";
      Destroy(child.get());
      break;
    }
  SceneObject* holder = world.CreateObject(kHolderName, owner);
  const std::shared_ptr<Sprite> sprite = Sprites::Get(kMaskSprite);
  for (const Block& b : Blocks(field)) {
    const Square* first = field.GetSquare(b.col0, b.row0);
    const Square* last = field.GetSquare(b.col1, b.row1);
    if (!first || !last) continue;
    SceneObject* o = world.CreateObject("Mask", holder);
    auto* mask = o->AddComponent<SpriteMask>();
    mask->sprite = sprite;
    const Vec3 a = first->transform().localPosition, c = last->transform().localPosition;
    o->transform().localPosition = Vec3((a.x + c.x) / 2, (a.y + c.y) / 2, 0);
    // Both end squares count: columns 2 to 4 make a mask three squares wide, centred on column 3.
    mask->size = {static_cast<float>(b.col1 - b.col0 + 1) * field.squareWidth,
                  static_cast<float>(b.row1 - b.row0 + 1) * field.squareHeight};
  }
  return holder;
}

}  // namespace cascade
