#pragma once
// The bot: plays a level headless many times with a move policy and sums up how it went, for
// tuning limits and star thresholds.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace cascade {

class HeadlessSession;

enum class BotPolicy {
  Hint,    ///< the move the hint would show
  Greedy,  ///< the swap whose own match clears the most, bonus pieces first
};

struct BotSettings {
  int level = 1;
  int runs = 100;
  int threads = 1;
  uint32_t seed = 1;
  BotPolicy policy = BotPolicy::Hint;
  std::vector<std::string> dataRoots;  ///< laid over the built-in data, earlier wins
};

/// How one game ended.
struct BotRun {
  bool won = false;
  int moves = 0;  ///< kept swaps the bot made
  int stars = 0;
  int64_t score = 0;
};

struct BotReport {
  int level = 0;
  int runs = 0;
  int wins = 0;
  double passRate = 0;
  double movesPerSecond = 0;  ///< kept moves of all runs per wall-clock second
  double movesMean = 0;
  int movesP50 = 0, movesP90 = 0;
  std::array<int, 4> stars{};  ///< runs that ended with 0, 1, 2 and 3 stars
  double scoreMean = 0;
};

/// The seed of run `run`: from the bot's seed and the run's index only, so the runs are the
/// same however they are shared out between workers.
uint32_t BotRunSeed(uint32_t seed, int run);

/// The move `policy` picks on the session's current board, as (col, row) and a drag direction
/// (+y towards larger rows); false when it finds none.
bool ChooseBotMove(BotPolicy policy, int& col, int& row, int& dCol, int& dRow);

/// Plays run `run` of `settings` in this process with a fresh session. False with `error` set
/// (naming the file for bad level data) when the level cannot be played.
bool PlayBotRun(const BotSettings& settings, int run, BotRun& out, std::string& error);

/// Sums up finished runs (in run order); `seconds` is the wall-clock time they took.
BotReport SumUp(const BotSettings& settings, const std::vector<BotRun>& runs, double seconds);

/// Plays every run on `settings.threads` workers and sums them up. False with `error` set when
/// a run could not be played (the first such run's reason).
bool RunBot(const BotSettings& settings, BotReport& report, std::string& error);

/// The report as the one JSON object scripts read.
nlohmann::ordered_json BotReportJson(const BotReport& report);

}  // namespace cascade
