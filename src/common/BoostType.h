#pragma once
// Boost kinds; their names are also the preference keys of the boost stock.
#include <cstdint>

namespace cascade {

/// Kind of a boost. Pre-level kinds change start pieces, in-game kinds act during play, tap kinds
/// wait for a tap on a piece. `None` is the kind of the empty boost icon.
enum class BoostType : int32_t {
  ExtraMoves = 0,
  Packages = 1,
  Stripes = 2,
  ExtraTime = 3,
  Bomb = 4,
  MulticolorCandy = 5,
  FreeMove = 6,
  ExplodeArea = 7,
  Marmalade = 8,
  None = 9,
};

/// The enumeration name ("ExtraMoves"), which is also the boost's preference key.
constexpr const char* ToString(BoostType t) {
  switch (t) {
    case BoostType::ExtraMoves:
      return "ExtraMoves";
    case BoostType::Packages:
      return "Packages";
    case BoostType::Stripes:
      return "Stripes";
    case BoostType::ExtraTime:
      return "ExtraTime";
    case BoostType::Bomb:
      return "Bomb";
    case BoostType::MulticolorCandy:
      return "MulticolorCandy";
    case BoostType::FreeMove:
      return "FreeMove";
    case BoostType::ExplodeArea:
      return "ExplodeArea";
    case BoostType::Marmalade:
      return "Marmalade";
    case BoostType::None:
      return "None";
  }
  return "";
}

}  // namespace cascade
