#pragma once
// Cell and block kinds. The values are stored in level files and compared numerically.
#include <cstdint>

namespace cascade {

/// Kind of a cell or of one block layer on it. `NONE` is a hole, `EmptySquare` the plain floor.
enum class SquareTypes : int32_t {
  NONE = 0,
  EmptySquare = 1,
  SugarSquare = 2,
  WireBlock = 3,
  SolidBlock = 4,
  ThrivingBlock = 5,
  JellyBlock = 6,
  SpiralBlock = 7,
  UndestrBlock = 8,
  BigBlock = 9,
  Marshmello = 10,
  ChocoSpread = 11,
};

/// The highest stored value; anything above it in a level file is invalid data.
inline constexpr int32_t kLastSquareType = static_cast<int32_t>(SquareTypes::ChocoSpread);

constexpr bool IsValid(SquareTypes t) {
  return static_cast<int32_t>(t) >= 0 && static_cast<int32_t>(t) <= kLastSquareType;
}

/// The enumeration name ("JellyBlock"); block templates and target kinds are named after it.
constexpr const char* ToString(SquareTypes t) {
  switch (t) {
    case SquareTypes::NONE:
      return "NONE";
    case SquareTypes::EmptySquare:
      return "EmptySquare";
    case SquareTypes::SugarSquare:
      return "SugarSquare";
    case SquareTypes::WireBlock:
      return "WireBlock";
    case SquareTypes::SolidBlock:
      return "SolidBlock";
    case SquareTypes::ThrivingBlock:
      return "ThrivingBlock";
    case SquareTypes::JellyBlock:
      return "JellyBlock";
    case SquareTypes::SpiralBlock:
      return "SpiralBlock";
    case SquareTypes::UndestrBlock:
      return "UndestrBlock";
    case SquareTypes::BigBlock:
      return "BigBlock";
    case SquareTypes::Marshmello:
      return "Marshmello";
    case SquareTypes::ChocoSpread:
      return "ChocoSpread";
  }
  return "";
}

}  // namespace cascade
