// Stand-in for the reshuffle: the board keeps its pieces; the reshuffle's own work replaces this
// file.
#include "core/LevelManager.h"

namespace cascade {

void LevelManager::NoMatches() {}

}  // namespace cascade
