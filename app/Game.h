#pragma once
// The game host: builds the world, opens the window (or the off-screen target) and runs frames.
#include "Options.h"

namespace cascade {

/// Runs the game with the shared options; returns the process exit code.
int RunGame(const Options& options);

}  // namespace cascade
