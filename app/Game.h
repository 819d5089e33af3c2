#pragma once
// The game host: builds the world, opens the window (or the off-screen target) and runs frames.
#include <string>

#include "Options.h"

namespace cascade {

class World;

/// Opens what a start shows: the named `scene`, else level `level` when it is 1 or more, else
/// the game's own start scene once it exists, else (until the map exists) the newest open level.
/// A scene's Play opens the newest open level. False when nothing could be opened, with `error`
/// set unless the failure was reported already.
bool OpenStart(World& world, const std::string& scene, int level, std::string& error);

/// Runs the game with the shared options; returns the process exit code.
int RunGame(const Options& options);

}  // namespace cascade
