// Stand-in for the turn pipeline (the board is always at rest); the turn pipeline's own work
// replaces this file.
#include "core/LevelManager.h"

namespace cascade {

void LevelManager::FindMatches() {}

}  // namespace cascade
