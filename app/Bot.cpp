#include "Bot.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>

#include "HeadlessSession.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "common/GameState.h"
#include "common/ItemsTypes.h"
#include "core/LevelManager.h"
#include "economy/ServerTime.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "matching/AI.h"
#include "platform/Time.h"

namespace cascade {
namespace {

/// Game seconds after which a run that has not ended is reported as stuck.
constexpr double kMaxGameSeconds = 1800;
/// Frames the bot waits when its moves were refused, so the finder can reshuffle the board.
constexpr long kRetryFrames = 30;

using Swap = HeadlessSession::Swap;

std::optional<Swap> HintMove() {
  int32_t col = 0, row = 0, dCol = 0, dRow = 0;
  if (!AI::THIS || !AI::THIS->FindMove(col, row, dCol, dRow)) return std::nullopt;
  return Swap{col, row, {dCol, dRow}};
}

// The greedy policy looks one swap ahead on the board as it stands: what the swap's own lines
// clear, with extra weight for the bonus pieces they make or set off. Cascades are not foreseen.
struct Cell {
  int colour = -1;  ///< a colour that matches, else -1
  ItemsTypes kind = ItemsTypes::NONE;
  bool piece = false, movable = false, withBonus = false;
};

Cell CellOf(const Square* sq) {
  Cell c;
  const Item* item = sq ? sq->GetItem() : nullptr;
  if (!item || item->destroying) return c;
  c.piece = true;
  c.kind = item->currentType;
  c.withBonus = item->CombinableWithBonus;
  const Square* top = sq->GetSubSquare();
  c.movable = top && top->CanGoOut();
  const int32_t colour = item->color();
  if (item->Combinable && colour >= 0 && colour < IColorableComponent::kIdentityHashBase)
    c.colour = colour;
  return c;
}

class Greedy {
 public:
  explicit Greedy(const FieldBoard& field)
      : field_(field), cols_(field.maxCols()), rows_(field.maxRows()) {
    cells_.resize(static_cast<size_t>(cols_ * rows_));
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) cells_[Index(c, r)] = CellOf(field.GetSquare(c, r, true));
  }

  std::optional<Swap> Best() {
    std::optional<Swap> best;
    double bestScore = 0;
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) {
        const Square* sq = field_.GetSquare(c, r, true);
        if (!sq) continue;
        const Square* right = sq->GetNeighborRight();
        const Square* down = sq->GetNeighborBottom();
        for (const Square* n : {right, down}) {
          // Not a neighbour past a gap or a teleport: the drag moves one cell.
          if (!n || !((n->col == c + 1 && n->row == r) || (n->col == c && n->row == r + 1)))
            continue;
          const double score = Score(c, r, n->col, n->row) + 0.001 * r;  // lower first
          if (score > bestScore) {
            bestScore = score;
            best = Swap{c, r, {n->col - c, n->row - r}};
          }
        }
      }
    return best;
  }

 private:
  size_t Index(int c, int r) const { return static_cast<size_t>(c + r * cols_); }
  int ColourAt(int c, int r) const {
    return c < 0 || r < 0 || c >= cols_ || r >= rows_ ? -1 : cells_[Index(c, r)].colour;
  }

  double Score(int c1, int r1, int c2, int r2) {
    Cell& a = cells_[Index(c1, r1)];
    Cell& b = cells_[Index(c2, r2)];
    if (!a.piece || !b.piece || !a.movable || !b.movable) return 0;
    const bool bonusA = IsBonus(a.kind), bonusB = IsBonus(b.kind);
    if (bonusA && bonusB)
      return 40 + 10 * (a.kind == ItemsTypes::MULTICOLOR) + 10 * (b.kind == ItemsTypes::MULTICOLOR);
    if ((a.kind == ItemsTypes::MULTICOLOR && b.withBonus) ||
        (b.kind == ItemsTypes::MULTICOLOR && a.withBonus))
      return 30;
    if (a.colour < 0 || b.colour < 0 || a.colour == b.colour) return 0;
    std::swap(a.colour, b.colour);
    const double score = LineScore(c1, r1) + LineScore(c2, r2);
    std::swap(a.colour, b.colour);
    return score;
  }

  /// What the lines through (c, r) clear, and the bonus they leave.
  double LineScore(int c, int r) const {
    const int k = ColourAt(c, r);
    auto run = [&](int dc, int dr) {
      int n = 0, bonus = 0;
      for (int x = c + dc, y = r + dr; ColourAt(x, y) == k; x += dc, y += dr) {
        ++n;
        bonus += IsBonus(cells_[Index(x, y)].kind);
      }
      return std::pair{n, bonus};
    };
    const auto [left, bl] = run(-1, 0);
    const auto [right, br] = run(1, 0);
    const auto [up, bu] = run(0, -1);
    const auto [down, bd] = run(0, 1);
    const int h = left + right + 1, v = up + down + 1;
    double score = 0;
    if (h >= 3) score += h + 4 * (bl + br);
    if (v >= 3) score += v + 4 * (bu + bd);
    if (h >= 5 || v >= 5)
      score += 15;
    else if (h >= 3 && v >= 3)
      score += 8;
    else if (h == 4 || v == 4)
      score += 5;
    return score;
  }

  const FieldBoard& field_;
  int cols_, rows_;
  std::vector<Cell> cells_;
};

std::optional<Swap> ChooseMove(BotPolicy policy) {
  if (policy == BotPolicy::Greedy) {
    const LevelManager* lm = LevelManager::THIS;
    if (const FieldBoard* field = lm ? lm->Field() : nullptr)
      if (auto move = Greedy(*field).Best()) return move;
  }
  return HintMove();
}

/// One run with `session` kept by the caller (a worker leaves it to the process's end).
bool PlayOne(const BotSettings& s, int run, BotRun& out, std::string& error,
             std::unique_ptr<HeadlessSession>& session) {
  Options o;
  o.dataRoots = s.dataRoots;
  o.seed = BotRunSeed(s.seed, run);
  session = std::make_unique<HeadlessSession>();
  session->keepLoadedData = true;
  if (!session->Init(o) || !session->StartLevel(s.level)) {
    error = session->error();
    return false;
  }
  out = BotRun{};
  const long lastFrame =
      Time::frameCount + static_cast<long>(kMaxGameSeconds / HeadlessSession::kStep);
  int refused = 0;
  while (Time::frameCount < lastFrame) {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) {
      error = "level " + std::to_string(s.level) + ": the session ended without a result";
      return false;
    }
    switch (lm->gameStatus()) {
      case GameState::Win:
        out.won = true;
        out.stars = lm->stars;
        out.score = LevelManager::Score;
        return true;
      case GameState::GameOver:
        out.score = LevelManager::Score;
        return true;
      case GameState::PreFailed:
      case GameState::BombFailed:
        // The continue offer, declined: no gems are spent and the loss is final.
        lm->SetGameStatus(GameState::GameOver);
        session->Step();
        continue;
      default:
        break;
    }
    if (lm->gameStatus() == GameState::Playing && session->InputFree() && refused < 2) {
      // A refused move is tried once more with the hint's move, then the board gets time.
      auto move = refused == 0 ? ChooseMove(s.policy) : HintMove();
      if (move) {
        bool kept = false;
        const std::string why = session->PlayMove(move->col, move->row, move->delta, kept);
        if (kept) {
          ++out.moves;
          refused = 0;
        } else if (why.empty() || LevelManager::THIS == lm) {
          ++refused;
        }
        continue;
      }
    }
    if (refused >= 2) {
      for (long i = 0; i < kRetryFrames; ++i) session->Step();
      refused = 0;
      continue;
    }
    session->Step();
  }
  error = "level " + std::to_string(s.level) + ": run " + std::to_string(run) + " (seed " +
          std::to_string(BotRunSeed(s.seed, run)) + ") did not end within " +
          std::to_string(static_cast<int>(kMaxGameSeconds)) + " game seconds";
  return false;
}

/// `v` to a multiple of `unit` (a power of ten), divided rather than multiplied back so the
/// JSON shows 0.24 and not 0.24000000000000002.
double Round(double v, double unit) {
  return std::round(v / unit) / std::round(1 / unit);
}

/// The nearest-rank percentile of sorted values.
int Percentile(const std::vector<int>& sorted, double p) {
  if (sorted.empty()) return 0;
  size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Workers are processes, forked from this one, each playing its share of the runs one after
// another: the engine and the session keep their state in process-wide statics (the world, the
// session, the move finder, the random source, time, pools), and a process gives each worker
// its own copy of all of them, including any added later, at no cost on the game's hot paths.
// A run starts its session from scratch with its own seed, so its result depends on that seed
// alone, not on the runs the worker played before it; parsed data stays cached between them.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  int first = 0;  ///< the worker plays runs first, first + workers, ...
  std::string text;
};

void WriteAll(int fd, const std::string& line) {
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = write(fd, line.data() + done, line.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

[[noreturn]] void WorkerMain(const BotSettings& s, int first, int step, int fd) {
  // The life timer plays no part in a level, and hundreds of games a minute must not each ask
  // the time server.
  ServerTime::offline = true;
  std::unique_ptr<HeadlessSession> session;
  for (int run = first; run < s.runs; run += step) {
    BotRun out;
    std::string error;
    if (!PlayOne(s, run, out, error, session)) {
      std::replace(error.begin(), error.end(), '\n', ' ');
      WriteAll(fd, std::to_string(run) + " error " + error + "\n");
      break;  // the first failure is the answer
    }
    WriteAll(fd, std::to_string(run) + " ok " + std::to_string(out.won) + " " +
                     std::to_string(out.moves) + " " + std::to_string(out.stars) + " " +
                     std::to_string(out.score) + "\n");
  }
  // The last world is not torn down: the process ends here.
  std::fflush(nullptr);
  _exit(0);
}

/// Reads the worker's complete lines into `runs` and `errors`; false on a line it cannot read.
void ReadLines(Worker& w, std::vector<BotRun>& runs, std::vector<std::string>& errors,
               std::vector<char>& done) {
  for (size_t eol; (eol = w.text.find('\n')) != std::string::npos; w.text.erase(0, eol + 1)) {
    std::istringstream in(w.text.substr(0, eol));
    int run = -1;
    std::string word;
    in >> run >> word;
    if (run < 0 || static_cast<size_t>(run) >= runs.size()) continue;
    const size_t i = static_cast<size_t>(run);
    if (word == "ok") {
      int won = 0;
      BotRun& out = runs[i];
      if (in >> won >> out.moves >> out.stars >> out.score) {
        out.won = won != 0;
        done[i] = 1;
      }
    } else if (word == "error") {
      std::getline(in >> std::ws, errors[i]);
      done[i] = 1;
    }
  }
}

}  // namespace

bool ChooseBotMove(BotPolicy policy, int& col, int& row, int& dCol, int& dRow) {
  const auto move = ChooseMove(policy);
  if (!move) return false;
  col = move->col;
  row = move->row;
  dCol = move->delta.x;
  dRow = move->delta.y;
  return true;
}

uint32_t BotRunSeed(uint32_t seed, int run) {
  // splitmix64 of the pair: neighbouring runs get unrelated seeds.
  uint64_t z =
      (static_cast<uint64_t>(seed) << 32 | static_cast<uint32_t>(run)) + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

bool PlayBotRun(const BotSettings& settings, int run, BotRun& out, std::string& error) {
  std::unique_ptr<HeadlessSession> session;
  return PlayOne(settings, run, out, error, session);
}

BotReport SumUp(const BotSettings& settings, const std::vector<BotRun>& runs, double seconds) {
  BotReport r;
  r.level = settings.level;
  r.runs = static_cast<int>(runs.size());
  std::vector<int> moves;
  double score = 0;
  for (const BotRun& run : runs) {
    r.wins += run.won;
    moves.push_back(run.moves);
    score += static_cast<double>(run.score);
    r.stars[static_cast<size_t>(std::clamp(run.stars, 0, 3))] += 1;
  }
  std::sort(moves.begin(), moves.end());
  long total = 0;
  for (int m : moves) total += m;
  if (r.runs > 0) {
    r.passRate = static_cast<double>(r.wins) / r.runs;
    r.movesMean = static_cast<double>(total) / r.runs;
    r.scoreMean = score / r.runs;
  }
  r.movesP50 = Percentile(moves, 0.5);
  r.movesP90 = Percentile(moves, 0.9);
  r.movesPerSecond = seconds > 0 ? static_cast<double>(total) / seconds : 0;
  return r;
}

bool RunBot(const BotSettings& s, BotReport& report, std::string& error) {
  const auto start = std::chrono::steady_clock::now();
  const int workers = std::max(1, std::min(s.threads, s.runs));
  std::vector<BotRun> runs(static_cast<size_t>(std::max(0, s.runs)));
  std::vector<std::string> errors(runs.size());
  std::vector<char> done(runs.size(), 0);
  std::vector<Worker> live;
  std::fflush(nullptr);  // nothing buffered is written twice by a worker
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) {
      error = std::string("cannot start a worker: ") + std::strerror(errno);
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      for (const Worker& other : live) close(other.fd);
      WorkerMain(s, w, workers, fds[1]);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      error = std::string("cannot start a worker: ") + std::strerror(errno);
      break;
    }
    live.push_back({pid, fds[0], w, {}});
  }
  std::vector<std::pair<int, int>> ended;  // (first run, wait status) of each worker
  while (!live.empty()) {
    std::vector<pollfd> polls;
    for (const Worker& w : live) polls.push_back({w.fd, POLLIN, 0});
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      if (error.empty())
        error = std::string("waiting for the workers failed: ") + std::strerror(errno);
      for (Worker& w : live) kill(w.pid, SIGKILL);
    }
    for (size_t i = polls.size(); i-- > 0;) {
      if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) && error.empty()) continue;
      Worker& w = live[i];
      char buf[4096];
      const ssize_t n = read(w.fd, buf, sizeof buf);
      if (n > 0) {
        w.text.append(buf, static_cast<size_t>(n));
        ReadLines(w, runs, errors, done);
        continue;
      }
      close(w.fd);
      int status = 0;
      waitpid(w.pid, &status, 0);
      ended.emplace_back(w.first, status);
      live.erase(live.begin() + static_cast<long>(i));
    }
  }
  if (!error.empty()) return false;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (!errors[i].empty()) {
      error = errors[i];
      return false;
    }
    if (done[i]) continue;
    // A worker that ended before this run, with no word about it: it crashed in it.
    error = "level " + std::to_string(s.level) + ": run " + std::to_string(i) + " (seed " +
            std::to_string(BotRunSeed(s.seed, static_cast<int>(i))) + ") ended without a result";
    for (const auto& [first, status] : ended)
      if (static_cast<int>(i) % workers == first && WIFSIGNALED(status))
        error += std::string(" (") + strsignal(WTERMSIG(status)) + ")";
    return false;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  report = SumUp(s, runs, seconds);
  return true;
}

nlohmann::ordered_json BotReportJson(const BotReport& r) {
  nlohmann::ordered_json j;
  j["level"] = r.level;
  j["runs"] = r.runs;
  j["wins"] = r.wins;
  j["passRate"] = Round(r.passRate, 1e-4);
  j["movesPerSecond"] = Round(r.movesPerSecond, 1);
  j["movesUsed"] = {{"mean", Round(r.movesMean, 0.01)}, {"p50", r.movesP50}, {"p90", r.movesP90}};
  j["stars"] = {{"0", r.stars[0]}, {"1", r.stars[1]}, {"2", r.stars[2]}, {"3", r.stars[3]}};
  j["score"] = {{"mean", Round(r.scoreMean, 0.01)}};
  return j;
}

}  // namespace cascade
