// Whole bot runs on a 9x9 level where bonus pieces form: start, every move through the real
// session at the fixed 60 Hz step, and the end with its bonus phase, in worker processes as
// `cascade bot` plays them. "moves/s" counts kept moves per wall-clock second.
#include <benchmark/benchmark.h>

#include <thread>

#include "Bot.h"
#include "HeadlessSession.h"
#include "MoveLoop.h"

#include <memory>

namespace cascade {
namespace {

void BotRuns(benchmark::State& state, int threads, int runs) {
  BotSettings s;
  s.level = 5;
  s.runs = runs;
  s.threads = threads;
  s.dataRoots = {CASCADE_TEST_DATA};
  s.policy = static_cast<BotPolicy>(state.range(0));
  double moves = 0;
  for (auto _ : state) {
    BotReport r;
    std::string error;
    if (!RunBot(s, r, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    moves += r.movesMean * r.runs;
    ++s.seed;  // other games each time
  }
  state.counters["moves/s"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
  state.counters["workers"] = threads;
}

// Enough games a worker that its one-time start (sprite sheets, the templates' first builds)
// weighs as little as in a designer's run of the bot.
constexpr int kGamesPerWorker = 40;

void BM_BotOneCore(benchmark::State& state) {
  BotRuns(state, 1, kGamesPerWorker);
}
BENCHMARK(BM_BotOneCore)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("greedy")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_BotAllCores(benchmark::State& state) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  BotRuns(state, cores, kGamesPerWorker * cores);
}
BENCHMARK(BM_BotAllCores)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("greedy")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Only the moves of bot games, from drag to rest, one after another on one core: start and end
// of each game are not timed.
void BM_BotMoves(benchmark::State& state) {
  const auto policy = static_cast<BotPolicy>(state.range(0));
  std::unique_ptr<HeadlessSession> session;
  uint32_t seed = 1;
  bench::TimeMovesBackToBack(
      state, session,
      [&] {
        int col = 0, row = 0, dCol = 0, dRow = 0;
        bool kept = false;
        return session->InputFree() && ChooseBotMove(policy, col, row, dCol, dRow) &&
               session->PlayMove(col, row, {dCol, dRow}, kept).empty() && kept;
      },
      [&] {
        session = std::make_unique<HeadlessSession>();
        session->keepLoadedData = true;
        Options o;
        o.dataRoots = {CASCADE_TEST_DATA};
        o.seed = seed++;
        return session->Init(o) && session->StartLevel(5);
      });
}
BENCHMARK(BM_BotMoves)->Arg(0)->Arg(1)->ArgName("greedy")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cascade
