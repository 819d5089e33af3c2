#pragma once
// Turns a level number into the record played, and counts the levels.
#include <cstdint>
#include <memory>
#include <string>

#include "level/ScriptableLevelManager.h"

namespace cascade {

/// Loading of levels for play and for the level-start menu.
class LoadingManager {
 public:
  /// Not used by play.
  static inline std::shared_ptr<LevelData> levelData;
  /// The folder into which the authoring tool writes level containers.
  static inline std::string levelPath = "Assets/Tavoli/Resources/Levels/";

  /// The playable copy of `currentLevel` with its target counters built; it becomes
  /// `LevelData::THIS`. Nothing done to it reaches the stored record. On failure `THIS` is left
  /// as it was.
  static LevelLoadResult LoadForPlay(int32_t currentLevel, bool isPlaying = true);
  /// The stored level, converted to layers, with its target catalogue loaded.
  static LevelLoadResult LoadlLevel(int32_t currentLevel);
  /// The highest level number n such that levels 1 … n are all stored one per resource.
  static int32_t GetLastLevelNum();
};

}  // namespace cascade
