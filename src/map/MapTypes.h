#pragma once
// Small values of the map: how stars are drawn, how the character moves, which level an event is
// about.
#include <cstdint>

namespace cascade {

/// Three separate stars, or one picture per star count.
enum class StarsType : int32_t { Separated = 0, Solid = 1 };

/// How the character gets to a chosen level.
enum class TranslationType : int32_t { Teleportation = 0, Walk = 1 };

/// The level a map event is about.
class LevelReachedEventArgs {
 public:
  explicit LevelReachedEventArgs(int32_t number) : number_(number) {}
  int32_t Number() const { return number_; }

 private:
  int32_t number_;
};

}  // namespace cascade
