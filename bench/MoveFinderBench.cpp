// One full scan of the move finder over a 9 x 9 board without a move: every template at every
// square for every colour, the most a scan ever does.
#include <benchmark/benchmark.h>

#include <memory>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/IColorableComponent.h"
#include "items/ItemSimple.h"
#include "level/LevelData.h"
#include "matching/AI.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr int kSize = 9;
constexpr int kColors = 5;

void BM_MoveFinderFullScan9x9(benchmark::State& state) {
  Resources::SetRoots({CASCADE_TEST_DATA});
  World world;
  LevelManager* lm = world.CreateObject("controller")->AddComponent<LevelManager>();
  world.Frame(1.0 / 60);
  auto level = std::make_shared<LevelData>();
  level->colorLimit = kColors;
  lm->levelData = level;

  FieldBoard* field = world.CreateObject("Field")->AddComponent<FieldBoard>();
  field->fieldData.maxCols = field->fieldData.maxRows = kSize;
  field->fieldData.levelSquares.assign(kSize * kSize, SquareBlocks{});
  for (int i = 0; i < kSize * kSize; ++i) {
    SquareBlocks& cell = field->fieldData.levelSquares[static_cast<size_t>(i)];
    cell.block = SquareTypes::EmptySquare;
    cell.direction = {0, -1};
    cell.position = {i % kSize, i / kSize};
  }
  if (!field->CreateField().empty()) {
    state.SkipWithError("the field could not be built");
    return;
  }
  // Diagonal stripes of five colours: no colour repeats within five cells of a row or column.
  for (int row = 0; row < kSize; ++row)
    for (int col = 0; col < kSize; ++col) {
      Square* sq = field->GetSquare(col, row);
      SceneObject* o = world.CreateObject("piece", sq->gameObject());
      auto* paint = o->AddComponent<IColorableComponent>();
      Item* item = o->AddComponent<ItemSimple>();
      paint->color = (col + 2 * row) % kColors;
      item->square = sq;
      item->field = field;
      sq->item = item;
    }
  lm->fieldBoards = {field};
  lm->currentSubLevel = 1;
  lm->GameStatus = GameState::Playing;
  AI* ai = world.CreateObject("ai")->AddComponent<AI>();
  if (ai->Scan()) {
    state.SkipWithError("the board was meant to hold no move");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ai->Scan());
}
BENCHMARK(BM_MoveFinderFullScan9x9)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cascade
