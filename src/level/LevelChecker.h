#pragma once
// Checks every stored level of the data roots the way the game loads them.
#include <functional>
#include <string>
#include <vector>

#include "level/ScriptableLevelManager.h"

namespace cascade {

/// One line per problem of the levels and target lists under "Levels" of the current data
/// roots, each naming the file (and the field or cell), in level order; empty when every level
/// loads for play. Level files that the game can never reach are problems too: a name that is
/// not a level number, a number after a gap, a target list of no level. `build`, when given, is
/// asked for every level that loads and answers the problems of building its fields (lines as
/// above).
using BuildCheck = std::function<std::vector<std::string>(const LevelLoadResult& level)>;
std::vector<std::string> CheckStoredLevels(const BuildCheck& build = nullptr);

}  // namespace cascade
