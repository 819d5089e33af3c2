#pragma once
// Wiring the engine's services into a world: what every host (window, headless tool, test)
// does once before it runs frames.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/World.h"

namespace cascade {

/// Where data and saves live and how randomness starts.
struct EngineSettings {
  std::vector<std::filesystem::path> dataRoots;  ///< earlier roots win; the built-in root last
  std::filesystem::path saveDir;                 ///< empty: keep preferences in memory only
  std::optional<uint32_t> seed;
  int tweenCapacity = 800;
  /// Keep what an earlier world parsed from the same data roots (resources, sprites): for a
  /// process that plays game after game on unchanged data.
  bool keepLoadedData = false;
};

/// Sets up resources, preferences, analytics and randomness, and hooks input, physics, tweens
/// and web answers into `world`'s frame. Returns an error line (empty on success); a save folder
/// that cannot be used is reported but the engine still runs, keeping preferences in memory.
std::string InitEngine(World& world, const EngineSettings& settings);

/// The built-in data root: "data" beside the executable.
std::filesystem::path BuiltInDataRoot();

}  // namespace cascade
