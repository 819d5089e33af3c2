#pragma once
// Reads a stored level by number and answers a copy of it.
#include <cstdint>
#include <memory>
#include <string>

#include "level/LevelData.h"

namespace cascade {

/// A loaded level, or nothing with an error line naming the file and field.
struct LevelLoadResult {
  std::shared_ptr<LevelData> level;
  std::string error;
  std::string file;   ///< the file the level was read from, for errors found later
  std::string field;  ///< the level's record inside it: "levelData" or "levels[n]"
  bool ok() const { return level != nullptr; }
  explicit operator bool() const { return ok(); }
};

/// Looks levels up in storage: "Levels/Level_" + number first, then the list
/// "Levels/LevelScriptable".
class ScriptableLevelManager {
 public:
  static constexpr const char* kLevelPrefix = "Levels/Level_";
  static constexpr const char* kLevelList = "Levels/LevelScriptable";
  /// The simple piece, whose colour pictures bound a level's colour count.
  static constexpr const char* kPieceTemplate = "Prefabs/Items/Item";

  /// A copy of the stored record of `level` (numbered `level`, "Level " + level), its target
  /// checked against the catalogue. Reports the start of the level on every call, also when
  /// the lookup then fails.
  static LevelLoadResult LoadLevel(int32_t level);
};

}  // namespace cascade
