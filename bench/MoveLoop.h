#pragma once
// Moves timed one after another in one session, a new game made (untimed) whenever none is kept.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "HeadlessSession.h"

namespace cascade::bench {

/// `play` plays the next move on `session` and says whether it was kept; when none is (the level
/// ended, or no move is offered), `restart` makes `session` a new game, with the timing paused.
/// "moves/s" counts the kept moves.
template <class Play, class Restart>
void TimeMovesBackToBack(benchmark::State& state, std::unique_ptr<HeadlessSession>& session,
                         Play play, Restart restart) {
  int64_t moves = 0;
  bool ok = restart();
  for (auto _ : state) {
    if (ok && play()) {
      ++moves;
      continue;
    }
    state.PauseTiming();
    ok = restart();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError(session->error().c_str());
      return;
    }
  }
  state.counters["moves/s"] =
      benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}

}  // namespace cascade::bench
