// One full scan of the move finder over a 9 x 9 board without a move: every template at every
// square for every colour, the most a scan ever does.
#include <benchmark/benchmark.h>

#include <memory>

#include "BoardFixture.h"
#include "core/LevelManager.h"
#include "level/LevelData.h"
#include "matching/AI.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr int kColors = 5;

void BM_MoveFinderFullScan9x9(benchmark::State& state) {
  Resources::SetRoots({CASCADE_TEST_DATA});
  World world;
  LevelManager* lm = world.CreateObject("controller")->AddComponent<LevelManager>();
  world.Frame(1.0 / 60);
  auto level = std::make_shared<LevelData>();
  level->colorLimit = kColors;
  lm->levelData = level;

  // Diagonal stripes of five colours: no colour repeats within five cells of a row or column.
  FieldBoard* field =
      bench::BuildBoard(world, [](int col, int row) { return (col + 2 * row) % kColors; });
  if (!field) {
    state.SkipWithError("the field could not be built");
    return;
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
