// A full match scan of a 9 x 9 field of pieces: a settled board, one with lines on it and one
// whose groups make bonus pieces.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BoardFixture.h"
#include "matching/CombineManager.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr int kColors = 5;
using bench::BuildBoard;
using bench::kSize;

void Scan(benchmark::State& state, FieldBoard* field, size_t expected) {
  if (!field) {
    state.SkipWithError("the field could not be built");
    return;
  }
  // Every group is measured against the shipped bonus patterns.
  Resources::SetRoots({CASCADE_TEST_DATA});
  CombineManager manager;
  if (manager.GetCombines(*field).size() != expected) {
    state.SkipWithError("unexpected matches");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(manager.GetCombines(*field));
}

void BM_MatchScanSettled9x9(benchmark::State& state) {
  World world;
  // Diagonal stripes of five colours: no two neighbours share a colour.
  FieldBoard* field = BuildBoard(world, [](int col, int row) { return (col + 2 * row) % kColors; });
  Scan(state, field, 0);
}
BENCHMARK(BM_MatchScanSettled9x9)->Unit(benchmark::kMicrosecond);

void BM_MatchScanWithLines9x9(benchmark::State& state) {
  World world;
  // Runs of two across, broken every third column, and two lines of three across.
  FieldBoard* field = BuildBoard(world, [](int col, int row) {
    if (row == 2 && col < 3) return kColors;
    if (row == 6 && col > 5) return kColors;
    return (col / 2 + row) % kColors;
  });
  Scan(state, field, 2);
}
BENCHMARK(BM_MatchScanWithLines9x9)->Unit(benchmark::kMicrosecond);

void BM_MatchScanWithBonuses9x9(benchmark::State& state) {
  World world;
  // An L of three and three, a line of four down and a line of five across.
  FieldBoard* field = BuildBoard(world, [](int col, int row) {
    if ((row == 0 && col < 3) || (col == 0 && row < 3)) return kColors;
    if (col == 8 && row >= 2 && row < 6) return kColors;
    if (row == 8 && col < 5) return kColors;
    return (col + 2 * row) % kColors;
  });
  Scan(state, field, 3);
}
BENCHMARK(BM_MatchScanWithBonuses9x9)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cascade
