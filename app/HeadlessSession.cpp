/*
 * Drives one game frame by frame at a fixed step, with no window, and reads its state back as
 * JSON. The engine and the log sink must be set up before a level starts, and every later call
 * works on whatever LevelManager::THIS is at that moment. Moves go in as pointer events through
 * the input service, so a played move takes the path of a real drag, and the turn then runs in the
 * frames that follow. The swap finders work on the JSON description plus a map of the sides that
 * matches cannot cross, not on the live pieces.
 */
#include "HeadlessSession.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "GameComponents.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "common/GameState.h"
#include "common/ItemsTypes.h"
#include "common/SquareTypes.h"
#include "core/LevelManager.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "items/itemTimeBomb.h"
#include "level/LevelData.h"
#include "matching/AI.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/SavePaths.h"
#include "targets/TargetCounter.h"
#include "tutorials/TutorialManager.h"

namespace cascade {
namespace {

nlohmann::ordered_json DescribeItem(const Square* sq) {
  const Item* item = sq->item.get();
  // An empty square becomes JSON null, which SimpleColours tests for before it reads the kind.
  if (!item) return nullptr;
  // Pieces without a colour (ingredients, multicolour) print -1, not the private identity that
  // keeps them out of every match.
  const int32_t color = item->color();
  // Both bounds matter: a negative colour and one at or above kIdentityHashBase print as -1, so
  // SimpleColours never sees an identity as a colour that could match.
  const bool colored = color >= 0 && color < IColorableComponent::kIdentityHashBase;
  nlohmann::ordered_json out = {{"kind", ToString(item->currentType)},
                                {"color", colored ? color : -1},
                                {"next", ToString(item->NextType())}};
  if (const auto* bomb = item->GetComponent<itemTimeBomb>()) out["timer"] = bomb->timer;
  if (item->plusTimeObj) out["plusTime"] = true;
  return out;
}

}  // namespace

// Accepts digits only, so "-5", "+7" and " 7" fail before strtol could accept them, while "007"
// gives 7. `level` is written only on success.
bool ParseLevelNumber(const std::string& text, int& level) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  long v = std::strtol(text.c_str(), nullptr, 10);
  // errno catches a number too long for a long, which is why it is cleared first. The upper bound
  // keeps the cast to int from losing digits.
  if (errno != 0 || v < 1 || v > 1000000) return false;
  level = static_cast<int>(v);
  return true;
}

// The sink installed by Init captures `this`, so it has to be taken out before the session goes.
// This body runs before the members are destroyed, so anything logged while world_ is torn down
// already reaches the previous sink.
HeadlessSession::~HeadlessSession() {
  if (sinkSet_) Log::SetSink(std::move(previousSink_));
}

bool HeadlessSession::Init(const Options& o) {
  EngineSettings s;
  for (const auto& d : o.dataRoots) s.dataRoots.emplace_back(d);
  // The built-in root goes in last, after the roots given in the options, which keep their own
  // order.
  s.dataRoots.push_back(BuiltInDataRoot());
  if (!o.saveDir.empty()) s.saveDir = o.saveDir;
  s.seed = o.seed.value_or(0);
  s.keepLoadedData = keepLoadedData;
  // Any text from InitEngine counts as failure here. The sink is not installed yet at this point,
  // so sinkSet_ stays false and the destructor leaves the log alone.
  if (std::string warn = InitEngine(world_, s); !warn.empty()) {
    error_ = warn;
    return false;
  }
  RegisterGameComponents();
  // This is a static shared by all sessions in the process, so each Init writes it whether
  // tutorials are wanted or not.
  TutorialManager::showTutorials = showTutorials;
  // The first problem is the session's answer (the tool prints it as its one line); warnings
  // that follow from it are not repeated, later errors and the tool's own lines are printed.
  // Traces go to the default printing, so none is made unless traces are switched on.
  previousSink_ = Log::SetSink(
      [this](const LogEntry& e) {
        if (e.level == LogLevel::Trace) return Log::PrintToStandardError(e);
        if (error_.empty()) {
          error_ = e.message;
          return;
        }
        if (e.level == LogLevel::Error) Log::PrintToStandardError(e);
      },
      /*takesTraces=*/false);
  // From here error_ can fill during any step, with a warning as well as an error, and StartLevel
  // watches it for that reason.
  sinkSet_ = true;
  return true;
}

bool HeadlessSession::StartLevel(int level, double maxSeconds) {
  level_ = level;
  if (!LevelManager::StartTestLevel(level)) {
    // A message already caught by the sink is kept, since it says more than this general one.
    if (error_.empty()) error_ = "level " + std::to_string(level) + " could not be started";
    return false;
  }
  // The session may still report Map in its first frames, so Map counts as a failure only after
  // some other state has been seen.
  bool leftMap = false;
  long frames = static_cast<long>(maxSeconds / kStep);
  for (long i = 0; i < frames; ++i) {
    Step();
    LevelManager* lm = LevelManager::THIS;
    if (!lm) break;
    GameState s = lm->gameStatus();
    // Tested before error_, so a level that reaches Playing counts as started even if something
    // was logged on the way.
    if (s == GameState::Playing) return true;
    if (s != GameState::Map) leftMap = true;
    // Back on the map after leaving it, or a report while loading: the level could not start.
    if ((leftMap && s == GameState::Map) || !error_.empty()) {
      if (error_.empty()) error_ = "level " + std::to_string(level) + " could not be started";
      return false;
    }
  }
  if (error_.empty())
    error_ = "level " + std::to_string(level) + " did not reach Playing within " +
             std::to_string(static_cast<int>(maxSeconds)) + " game seconds";
  return false;
}

void HeadlessSession::Step() {
  world_.Frame(kStep);
}

void HeadlessSession::Idle(double seconds) {
  // A part of a frame is rounded up: 0.02 seconds is 1.2 frames and steps 2. The small subtraction
  // keeps a whole number of frames from gaining one more through rounding error in the division.
  const long frames = static_cast<long>(std::ceil(seconds / kStep - 1e-9));
  for (long i = 0; i < frames; ++i) Step();
}

bool IdleSeconds(const Options& options, double& seconds, std::string& error) {
  seconds = 0;
  const std::string* text = options.Extra("--idle");
  if (!text) return true;
  char* end = nullptr;
  // strtod leaves `end` at the first character it did not use, so "2s" is refused by the test
  // below. It also reads "inf" and "nan", which is why the value must be finite.
  const double value = std::strtod(text->c_str(), &end);
  if (text->empty() || *end != '\0' || !std::isfinite(value) || value < 0) {
    error = "--idle takes a number of seconds of 0 or more, not '" + *text + "'";
    return false;
  }
  seconds = value;
  return true;
}

namespace {
constexpr double kWaitForInputSeconds = 30;
constexpr double kWaitForTurnSeconds = 60;
/// Game seconds a moves level rests before playing to its end stops in `Playing`.
constexpr double kRestSeconds = 2;
constexpr double kUndoneAfterSeconds = 0.5;  // a rejected swap has gone back by then

// Being in Playing is not enough: dragging must not be blocked and no match search may be running.
// A null manager takes no input.
bool TakesInput(const LevelManager* lm) {
  return lm && lm->gameStatus() == GameState::Playing && !lm->DragBlocked() &&
         !lm->findMatchesStarted;
}
}  // namespace

bool HeadlessSession::InputFree() const {
  return TakesInput(LevelManager::THIS);
}

// Waits up to 30 game seconds, about 1800 frames, for the board to take input, and only then
// checks the cell, because pieces may still move or change during the wait. No pointer event is
// fed when an error is returned.
std::string HeadlessSession::BeginMove(int col, int row, Vec2Int delta) {
  const long inputFrames = static_cast<long>(kWaitForInputSeconds / kStep);
  LevelManager* lm = LevelManager::THIS;
  for (long i = 0; i < inputFrames && !TakesInput(lm); ++i) {
    Step();
    // Read again after each frame, since a step may end the session or replace its manager.
    lm = LevelManager::THIS;
  }
  if (!TakesInput(lm))
    return lm && lm->gameStatus() != GameState::Playing
               ? std::string("the level is no longer played (") + ToString(lm->gameStatus()) + ")"
               : "the board did not come to rest";
  FieldBoard* field = lm->Field();
  Camera* cam = Camera::main();
  // Without a field both sizes are 0, so the range check below refuses every cell and `field` is
  // not null after it.
  const int cols = field ? field->fieldData.maxCols : 0,
            rows = field ? field->fieldData.maxRows : 0;
  if (col < 0 || row < 0 || col >= cols || row >= rows)
    return "the cell is outside the " + std::to_string(cols) + "x" + std::to_string(rows) +
           " board";
  Square* from = field->GetSquare(col, row);
  Item* piece = from ? from->GetItem() : nullptr;
  if (!piece || !cam) return "there is no piece on that cell";

  // One cell's width in the direction as seen on the screen.
  Vec2 start = cam->WorldToScreenPoint(piece->transform().position());
  // World units divided by units per pixel gives pixels: a square 1.2 wide at 0.01 units per pixel
  // is 120 pixels. From (300, 400) with delta {1, 0} the drag passes (360, 400) and ends at (420,
  // 400). A delta of {0, 0} presses and releases on the spot.
  float cell = field->squareWidth / cam->UnitsPerPixel();
  Vec2 end = start + Vec2(static_cast<float>(delta.x), static_cast<float>(delta.y)) * cell;
  // Press, half way and full distance each get a frame of their own, so the game sees a drag and
  // not a jump. The release is only fed here and takes effect in the next frame the caller steps.
  Input::FeedPointerDown(start);
  Step();
  Input::FeedPointerMove(Vec2::Lerp(start, end, 0.5f));
  Step();
  Input::FeedPointerMove(end);
  Step();
  Input::FeedPointerUp(end);
  return "";
}

std::string HeadlessSession::PlayMove(int col, int row, Vec2Int delta, bool& kept) {
  kept = false;
  // Taken before the drag, because a moveID that differs from this value is the sign that the swap
  // was kept.
  const int movesBefore = LevelManager::THIS ? LevelManager::THIS->moveID : 0;
  if (std::string why = BeginMove(col, row, delta); !why.empty()) return why;
  // Only the turn of this move's kept swap settles it: an earlier turn may still end (after a
  // late cascade, or its pieces flying to a target) while this drag is being made.
  bool turnEnded = false;
  auto token = LevelManager::OnTurnEnd.Subscribe([&turnEnded, movesBefore] {
    if (LevelManager::THIS && LevelManager::THIS->moveID != movesBefore) turnEnded = true;
  });
  LevelManager* lm = LevelManager::THIS;
  const long turnFrames = static_cast<long>(kWaitForTurnSeconds / kStep);
  const long undoneFrames = static_cast<long>(kUndoneAfterSeconds / kStep);
  bool settled = false;
  // A kept swap settles once its turn has ended and input is free again. A rejected one never
  // changes moveID, so it settles after about 30 frames with input free; the delay keeps the
  // frames before the release takes hold from looking like a rejection. A lost session or a state
  // other than Playing also ends the wait.
  for (long i = 0; i < turnFrames && !settled; ++i) {
    Step();
    lm = LevelManager::THIS;
    settled = !lm || lm->gameStatus() != GameState::Playing || (turnEnded && TakesInput(lm)) ||
              (lm->moveID == movesBefore && i >= undoneFrames && TakesInput(lm));  // went back
  }
  // The handler refers to the local turnEnded, so it must be removed before this method returns.
  // No return may be added between Subscribe and this line.
  LevelManager::OnTurnEnd.Unsubscribe(token);
  // Set before the timeout check, so the caller learns whether a move was spent even when an error
  // comes back.
  kept = LevelManager::THIS && LevelManager::THIS->moveID != movesBefore;
  if (!settled)
    return "the board did not come to rest within " +
           std::to_string(static_cast<int>(kWaitForTurnSeconds)) + " game seconds";
  return "";
}

std::string HeadlessSession::PlayToEnd(double maxSeconds) {
  const long frames = static_cast<long>(maxSeconds / kStep);
  long restingFrames = 0;
  for (long i = 0; i < frames; ++i) {
    const LevelManager* lm = LevelManager::THIS;
    if (!lm) return "the session is gone";
    const GameState state = lm->gameStatus();
    if (state == GameState::Win || state == GameState::GameOver || state == GameState::BombFailed)
      return "";
    // At rest with moves left and nothing flying: without a move nothing more happens.
    const bool moves = lm->levelData && lm->levelData->limitType == LIMIT::MOVES;
    // Counts resting frames in a row, about 120 for the 2 seconds, and a single busy frame starts
    // the count again. On a level with another limit type it stays 0, so only an end state or the
    // timeout stops the loop.
    restingFrames = moves && TakesInput(lm) && lm->animateItems.empty() ? restingFrames + 1 : 0;
    if (restingFrames * kStep >= kRestSeconds) return "";
    Step();
  }
  return "the level did not end within " + std::to_string(static_cast<int>(maxSeconds)) +
         " game seconds";
}

namespace {

using ColourGrid = std::vector<std::vector<int>>;  // a simple piece's colour, else -1

// Builds g[row][column] from the output of Describe, so a change to the JSON keys used here must
// be made in both. A piece of a special kind or on a square with layers becomes -1, which keeps it
// out of every line and swap.
ColourGrid SimpleColours(const nlohmann::ordered_json& d) {
  ColourGrid g;
  for (const auto& row : d["board"]["cells"]) {
    g.emplace_back();
    for (const auto& cell : row) {
      const auto& item = cell["item"];
      bool simple = !item.is_null() && item["kind"] == "NONE" && cell["layers"].empty();
      g.back().push_back(simple ? item["color"].get<int>() : -1);
    }
  }
  return g;
}

/// Sides no match or swap crosses: walls, and the border between cells of different flows.
struct Fences {
  std::vector<std::vector<bool>> right, down;  // between (c, r) and (c + 1, r) / (c, r + 1)
  // Empty vectors mean there was no field to read, and then no side is fenced.
  bool Right(int c, int r) const { return !right.empty() && right[r][c]; }
  bool Down(int c, int r) const { return !down.empty() && down[r][c]; }
};

Fences FencesOf(const LevelManager* lm) {
  Fences f;
  FieldBoard* field = lm ? lm->Field() : nullptr;
  if (!field) return f;
  const int rows = field->fieldData.maxRows, cols = field->fieldData.maxCols;
  f.right.assign(rows, std::vector<bool>(cols, false));
  f.down.assign(rows, std::vector<bool>(cols, false));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const Square* s = field->GetSquare(c, r, true);
      if (!s) continue;
      // The side is fenced when either square fails to reach the other, so a link that holds in
      // one direction only still blocks matches and swaps.
      if (const Square* n = field->GetSquare(c + 1, r, true))
        f.right[r][c] = !s->GetNeighborRight(true) || !n->GetNeighborLeft(true);
      if (const Square* n = field->GetSquare(c, r + 1, true))
        f.down[r][c] = !s->GetNeighborBottom(true) || !n->GetNeighborTop(true);
    }
  return f;
}

// Looks only right and down from each cell, which is enough because every line is met at its
// leftmost or topmost piece. Both sides between the three pieces must be open. Longer lines are
// found through their first three.
bool LineIn(const ColourGrid& g, const Fences& f) {
  const int rows = static_cast<int>(g.size()), cols = rows ? static_cast<int>(g[0].size()) : 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      int v = g[r][c];
      if (v < 0) continue;
      if (c + 2 < cols && g[r][c + 1] == v && g[r][c + 2] == v && !f.Right(c, r) &&
          !f.Right(c + 1, r))
        return true;
      if (r + 2 < rows && g[r + 1][c] == v && g[r + 2][c] == v && !f.Down(c, r) &&
          !f.Down(c, r + 1))
        return true;
    }
  return false;
}

// Tries each pair of neighbours once, by going only right and down. For the row 1 1 2 1, swapping
// columns 1 and 2 gives 1 2 1 1 and no line, then columns 2 and 3 give 1 1 1 2, so the matching
// search returns {2, 0, {1, 0}}. The grid is a copy, and each trial is swapped back.
std::optional<HeadlessSession::Swap> FindSwap(ColourGrid g, const Fences& f, bool makesLine) {
  const int rows = static_cast<int>(g.size()), cols = rows ? static_cast<int>(g[0].size()) : 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      for (Vec2Int d : {Vec2Int{1, 0}, Vec2Int{0, 1}}) {
        const int c2 = c + d.x, r2 = r + d.y;
        if (c2 >= cols || r2 >= rows || g[r][c] < 0 || g[r2][c2] < 0 || g[r][c] == g[r2][c2])
          continue;
        if (d.x ? f.Right(c, r) : f.Down(c, r)) continue;
        std::swap(g[r][c], g[r2][c2]);
        // Covers the whole grid and not just the two swapped cells, so a line already standing
        // elsewhere counts for every swap. The answer fits the swap itself only when the board
        // holds no line beforehand.
        bool line = LineIn(g, f);
        std::swap(g[r][c], g[r2][c2]);
        if (line == makesLine) return HeadlessSession::Swap{c, r, d};
      }
  return std::nullopt;
}

}  // namespace

std::optional<HeadlessSession::Swap> HeadlessSession::FindMatchingSwap() const {
  return FindSwap(SimpleColours(Describe()), FencesOf(LevelManager::THIS), true);
}

std::optional<HeadlessSession::Swap> HeadlessSession::FindNonMatchingSwap() const {
  return FindSwap(SimpleColours(Describe()), FencesOf(LevelManager::THIS), false);
}

bool HeadlessSession::HasLineOfThree() const {
  return LineIn(SimpleColours(Describe()), FencesOf(LevelManager::THIS));
}

nlohmann::ordered_json HeadlessSession::Describe() const {
  using json = nlohmann::ordered_json;
  json out;
  LevelManager* lm = LevelManager::THIS;
  out["level"] = level_;
  // With no session, the level number is the only key in the result.
  if (!lm) return out;
  out["state"] = ToString(lm->gameStatus());
  out["subLevel"] = lm->currentSubLevel;
  out["fields"] = lm->fieldBoards.size();
  const LevelData* data = lm->levelData.get();
  out["limitType"] = data ? ToString(data->limitType) : "MOVES";
  out["limit"] = data ? data->limit : 0;
  out["moveID"] = lm->moveID;
  out["score"] = LevelManager::Score;
  out["stars"] = lm->stars;
  json targets = json::array();
  if (data)
    for (const auto& t : data->TargetCounters)
      if (t) targets.push_back({{"name", t->GetTargetName()}, {"count", t->GetCount(true)}});
  out["targets"] = targets;

  json board = {{"cols", 0}, {"rows", 0}, {"cells", json::array()}};
  if (FieldBoard* field = lm->Field()) {
    int cols = field->fieldData.maxCols, rows = field->fieldData.maxRows;
    board["cols"] = cols;
    board["rows"] = rows;
    for (int r = 0; r < rows; ++r) {
      json row = json::array();
      for (int c = 0; c < cols; ++c) {
        // Squares are stored row by row: on a board 9 wide, column 2 of row 3 is index 2 + 3 * 9 =
        // 29. An index past the end or an empty slot prints as type NONE with no item.
        size_t index = static_cast<size_t>(c + r * cols);
        Square* sq =
            index < field->squaresArray.size() ? field->squaresArray[index].get() : nullptr;
        json cell = {{"type", "NONE"}, {"layers", json::array()}, {"item", nullptr}};
        if (sq) {
          cell["type"] = ToString(sq->type);
          for (SquareTypes t : sq->layerTypes) cell["layers"].push_back(ToString(t));
          cell["item"] = DescribeItem(sq);
        }
        row.push_back(cell);
      }
      board["cells"].push_back(row);
    }
  }
  out["board"] = board;
  // The move the finder offers now: none while the board moves or outside play.
  json hint = nullptr;
  int32_t col = 0, row = 0, dCol = 0, dRow = 0;
  const bool playing =
      lm->gameStatus() == GameState::Playing || lm->gameStatus() == GameState::Tutorial;
  // The finder is asked only while no match search runs; otherwise the hint stays null, so readers
  // must expect null even in the middle of play.
  if (AI* ai = AI::THIS;
      ai && playing && !lm->findMatchesStarted && ai->OfferedMove(col, row, dCol, dRow)) {
    hint = {{"col", col}, {"row", row}, {"dir", DirectionName({dCol, dRow})}};
  }
  out["hint"] = hint;
  return out;
}

const char* DirectionName(Vec2Int delta) {
  // Sideways movement wins over vertical, so {1, 1} is "right". Whatever is left reads "up", {0,
  // 0} included.
  return delta.x > 0 ? "right" : delta.x < 0 ? "left" : delta.y > 0 ? "down" : "up";
}

Vec2Int DirectionDelta(const std::string& name) {
  if (name == "up") return {0, -1};
  if (name == "down") return {0, 1};
  if (name == "left") return {-1, 0};
  if (name == "right") return {1, 0};
  return {};
}

}  // namespace cascade
