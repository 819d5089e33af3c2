#pragma once
// Values that live for the whole run of the program and survive a reload of the game scene.
#include <cstdint>
#include <optional>
#include <string>

namespace cascade {

/// Static values kept across scene reloads.
struct CrosssceneData {
  /// After a won level the map opens the next level's start menu by itself.
  static inline bool openNextLevel = false;
  /// A level was won.
  static inline bool win = false;
  /// Levels started since launch.
  static inline int32_t passLevelCounter = 0;
  /// Number of levels, filled once from `LoadingManager::GetLastLevelNum()`.
  static inline int32_t totalLevels = 0;
  /// Language the player picked during this run; none at start.
  static inline std::optional<std::string> selectedLanguage;
};

}  // namespace cascade
