#pragma once
// A game run without a window for the tool subcommands: start a level as the test start does,
// step fixed frames, and describe the board as JSON.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Options.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/World.h"

namespace cascade {

/// One headless game. Preferences stay in memory unless --save is given, so tools never touch
/// the player's saves.
class HeadlessSession {
 public:
  static constexpr double kStep = 1.0 / 60;

  /// Sets up the engine and the game's components; false with `error()` set when it cannot.
  bool Init(const Options& options);
  /// Starts `level` with no map and no menus and steps until the session plays. False with
  /// `error()` set (naming the file for bad level data) when it cannot within `maxSeconds`.
  bool StartLevel(int level, double maxSeconds = 60);
  /// Steps one frame.
  void Step();

  /// Drags the piece at (col, row) one cell by `delta` (screen directions: +y is down) through
  /// the input service, once the session plays and input is free, and steps until the turn of
  /// this move has ended, the state changed or the swap went back. Empty on success, else why
  /// the move could not be made. `kept` tells whether the swap stayed (a move was spent); it is
  /// final when this returns.
  std::string PlayMove(int col, int row, Vec2Int delta, bool& kept);
  /// Steps with no input until the level ends (`Win`, `GameOver` or `BombFailed`; a continue
  /// offer is declined) or, on a moves level, comes to rest in `Playing` with moves left. An
  /// error when neither happens within `maxSeconds` of game time.
  std::string PlayToEnd(double maxSeconds = 900);
  /// Only the drag of PlayMove: once input is free, feeds it and returns at once (the turn
  /// runs in the frames the caller steps).
  std::string BeginMove(int col, int row, Vec2Int delta);

  /// Steps `seconds` of game time with no input.
  void Idle(double seconds);
  /// Whether the session plays and takes a drag now (no turn running, input not blocked).
  bool InputFree() const;

  /// A swap on the current board.
  struct Swap {
    int col = 0, row = 0;
    Vec2Int delta{};
  };
  /// The first swap of two simple pieces that lines up three of a colour, scanning row by row.
  std::optional<Swap> FindMatchingSwap() const;
  /// The first swap of two simple pieces of different colours that lines up nothing.
  std::optional<Swap> FindNonMatchingSwap() const;
  /// Whether three simple pieces of one colour stand in a row or a column.
  bool HasLineOfThree() const;

  /// The state of the session and the current field, in the tools' format.
  nlohmann::ordered_json Describe() const;
  const std::string& error() const { return error_; }
  World& world() { return world_; }
  /// Set before Init: data parsed by an earlier session on the same roots is kept.
  bool keepLoadedData = false;
  /// Set before Init: levels show their tutorials (the tools play without them).
  bool showTutorials = false;

 public:
  HeadlessSession() = default;
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

 private:
  Log::Sink previousSink_;
  bool sinkSet_ = false;
  World world_;
  std::string error_;
  int level_ = 0;
};

/// The value of --idle SECONDS (0 when not given); false with `error` set when it is not a
/// number of seconds of 0 or more.
bool IdleSeconds(const Options& options, double& seconds, std::string& error);

/// The tools' names of the four drag directions ("up" is towards smaller rows) and back; an
/// unknown name gives {0, 0}.
const char* DirectionName(Vec2Int delta);
Vec2Int DirectionDelta(const std::string& name);

/// Parses a level number argument ("7"); false when it is not a whole number of 1 or more.
bool ParseLevelNumber(const std::string& text, int& level);

}  // namespace cascade
