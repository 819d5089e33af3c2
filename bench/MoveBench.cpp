// A whole move from drag to rest, one frame in the middle of a cascade, and one frame of a
// board at rest, headless with fixed steps on a 9x9 level. "allocs" counts operator new calls.
#include <benchmark/benchmark.h>

#include "AllocCount.h"
#include "HeadlessSession.h"
#include "MoveLoop.h"

#include <memory>
#include <optional>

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
  uint64_t allocs = 0;
  // The session lives outside the loop body: its teardown, a whole world's worth of objects,
  // happens while the timing is paused.
  std::unique_ptr<HeadlessSession> game;
  for (auto _ : state) {
    state.PauseTiming();
    game.reset();
    game = std::make_unique<HeadlessSession>();
    HeadlessSession& session = *game;
    if (!Start(session)) {
      state.SkipWithError(session.error().c_str());
      return;
    }
    auto move = session.FindMatchingSwap();
    uint64_t before = bench::NewCalls();
    state.ResumeTiming();
    bool kept = false;
    if (move) session.PlayMove(move->col, move->row, move->delta, kept);
    benchmark::DoNotOptimize(kept);
    state.PauseTiming();
    allocs += bench::NewCalls() - before;
    state.ResumeTiming();
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeMove)->Unit(benchmark::kMillisecond)->Iterations(20);

// Moves played back to back in one session, as a bot or a soak run plays them: the rate the
// headless tools reach, set-up excluded.
void BM_MovesBackToBack(benchmark::State& state) {
  std::unique_ptr<HeadlessSession> session;
  bench::TimeMovesBackToBack(
      state, session,
      [&] {
        const auto move = session->FindMatchingSwap();
        bool kept = false;
        return move && session->PlayMove(move->col, move->row, move->delta, kept).empty() && kept;
      },
      [&] {
        session = std::make_unique<HeadlessSession>();
        return Start(*session);
      });
}
BENCHMARK(BM_MovesBackToBack)->Unit(benchmark::kMillisecond);

// Out of line, so a profiler can single out the timed frames (callgrind --toggle-collect).
__attribute__((noinline)) void TimedFrames(HeadlessSession& s, int n) {
  for (int i = 0; i < n; ++i) s.Step();
}

void BM_CascadeFrame(benchmark::State& state) {
  constexpr int kFrames = 20;
  uint64_t allocs = 0;
  // The session lives outside the loop body: its teardown, a whole world's worth of objects,
  // happens while the timing is paused.
  std::unique_ptr<HeadlessSession> game;
  for (auto _ : state) {
    state.PauseTiming();
    game.reset();
    game = std::make_unique<HeadlessSession>();
    HeadlessSession& session = *game;
    if (!Start(session)) {
      state.SkipWithError(session.error().c_str());
      return;
    }
    auto move = session.FindMatchingSwap();
    if (move) session.BeginMove(move->col, move->row, move->delta);
    for (int i = 0; i < 12; ++i) session.Step();  // the swap, into the destruction and falls
    uint64_t before = bench::NewCalls();
    state.ResumeTiming();
    TimedFrames(session, kFrames);
    state.PauseTiming();
    allocs += bench::NewCalls() - before;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocs) / kFrames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CascadeFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// A settled board waiting for the player: the frame every idle second is made of.
void BM_SteadyFrame(benchmark::State& state) {
  HeadlessSession session;
  if (!Start(session)) {
    state.SkipWithError(session.error().c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) session.Step();  // past any start-up effects
  uint64_t allocs = 0, allocating = 0;
  for (auto _ : state) {
    const uint64_t before = bench::NewCalls();
    session.Step();
    const uint64_t made = bench::NewCalls() - before;
    allocs += made;
    allocating += made > 0;
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  // The share of frames that allocate at all: those of the idle hint every few seconds.
  state.counters["allocating"] =
      benchmark::Counter(static_cast<double>(allocating), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cascade
