#pragma once
// The game host: builds the world, opens the window (or the off-screen target) and runs frames.
#include <chrono>
#include <string>
#include <vector>

#include "Options.h"

namespace cascade {

class FrontEnd;
class InputRecorder;
class InputScript;
class World;

/// Makes the language of `--lang CODE` (a code such as "de", or an English name) this run's
/// pick. False, with `error` listing the codes that have a file, when no file serves it. Needs
/// the data roots.
bool ApplyLanguageOption(const std::string& lang, std::string& error);

/// One displayed frame of the game at a time: input from the front end and the script, the
/// world's frame, the screenshot and the end conditions. The desktop calls Frame() in a loop;
/// a browser calls it once per animation frame. Nothing in it blocks.
class GameHost {
 public:
  /// `drawNow` is the flag the front end's draw hook reads; `sceneStart` tells a scene start
  /// from a level start.
  GameHost(const Options& o, World& world, FrontEnd& front, InputScript& script, bool& drawNow,
           bool sceneStart);
  /// Runs one frame; false when the game is over (see exitCode).
  bool Frame();

  int exitCode = 0;
  InputRecorder* recorder = nullptr;  ///< --record: the input each frame applied is written
  std::vector<double> stats;          ///< milliseconds of game work per frame

 private:
  const Options& o_;
  World& world_;
  FrontEnd& front_;
  InputScript& script_;
  bool& drawNow_;
  bool screenshotPending_ = false;
  bool startPending_ = false;
  std::chrono::steady_clock::time_point last_;
};

/// Opens what a start shows: the named `scene`, else level `level` when it is 1 or more, else
/// the game's own start scene once it exists, else (until the map exists) the newest open level.
/// A scene's Play opens the newest open level. False when nothing could be opened, with `error`
/// set unless the failure was reported already.
bool OpenStart(World& world, const std::string& scene, int level, std::string& error);

/// Runs the game with the shared options; returns the process exit code.
int RunGame(const Options& options);

}  // namespace cascade
