// A whole move from drag to rest, and one frame in the middle of a cascade, headless with
// fixed steps on a 9x9 level.
#include <benchmark/benchmark.h>

#include "HeadlessSession.h"

namespace cascade {
namespace {

constexpr int kLevel = 5;  // 9x9

bool Start(HeadlessSession& session) {
  Options o;
  o.dataRoots = {CASCADE_TEST_DATA};
  o.seed = 11;
  return session.Init(o) && session.StartLevel(kLevel);
}

void BM_WholeMove(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessSession session;
    if (!Start(session)) {
      state.SkipWithError(session.error().c_str());
      return;
    }
    auto move = session.FindMatchingSwap();
    state.ResumeTiming();
    bool kept = false;
    if (move) session.PlayMove(move->col, move->row, move->delta, kept);
    benchmark::DoNotOptimize(kept);
  }
}
BENCHMARK(BM_WholeMove)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CascadeFrame(benchmark::State& state) {
  constexpr int kFrames = 20;
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessSession session;
    if (!Start(session)) {
      state.SkipWithError(session.error().c_str());
      return;
    }
    auto move = session.FindMatchingSwap();
    if (move) session.BeginMove(move->col, move->row, move->delta);
    for (int i = 0; i < 12; ++i) session.Step();  // the swap, into the destruction and falls
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) session.Step();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_CascadeFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace cascade
