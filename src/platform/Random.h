#pragma once
// The game's one seedable random source: a run with the same seed replays the same game.
#include <cstdint>
#include <random>

namespace cascade {

/// Uniform random numbers from one global generator.
class Random {
 public:
  /// Reseeds the source; `HasSeed()` is true from then on.
  static void InitState(uint32_t seed);
  static bool HasSeed();
  /// An integer in [min, max); answers `min` when the range is empty.
  static int Range(int min, int max);
  /// A float in [min, max].
  static float Range(float min, float max);
  /// A float in [0, 1].
  static float value();
  /// A seed for a fresh generator: drawn from this source when a seed was given, else from the
  /// device clock (as the rules that "seed with the clock ticks" ask).
  static uint32_t ClockSeed();
  static std::mt19937& Engine();
};

}  // namespace cascade
