#pragma once
// Piece kinds. The values are stored in level files and compared numerically.
#include <cstdint>

namespace cascade {

/// Colours a simple piece can have: every piece template carries a sprite for each.
constexpr int32_t kPieceColors = 6;

/// The pictures of the two ingredient kinds; an ingredient target names its kind by them.
inline constexpr const char* kIngredientIcons[2] = {"ingredient_01", "ingredient_02"};

/// Kind of a piece. Kinds 1 to 5 are bonus pieces; 4 and 5 are the striped ones.
enum class ItemsTypes : int32_t {
  NONE = 0,  ///< simple coloured piece
  MULTICOLOR = 1,
  MARMALADE = 2,
  PACKAGE = 3,
  VERTICAL_STRIPED = 4,
  HORIZONTAL_STRIPED = 5,
  INGREDIENT = 6,
  SPIRAL = 7,
  TimeBomb = 8,
};

/// The highest stored value; anything above it in a level file is invalid data.
inline constexpr int32_t kLastItemsType = static_cast<int32_t>(ItemsTypes::TimeBomb);

constexpr bool IsValid(ItemsTypes t) {
  return static_cast<int32_t>(t) >= 0 && static_cast<int32_t>(t) <= kLastItemsType;
}

constexpr bool IsBonus(ItemsTypes t) {
  return static_cast<int32_t>(t) >= 1 && static_cast<int32_t>(t) <= 5;
}

constexpr bool IsStriped(ItemsTypes t) {
  return (static_cast<int32_t>(t) | 1) == 5;
}

/// The enumeration name ("VERTICAL_STRIPED").
constexpr const char* ToString(ItemsTypes t) {
  switch (t) {
    case ItemsTypes::NONE:
      return "NONE";
    case ItemsTypes::MULTICOLOR:
      return "MULTICOLOR";
    case ItemsTypes::MARMALADE:
      return "MARMALADE";
    case ItemsTypes::PACKAGE:
      return "PACKAGE";
    case ItemsTypes::VERTICAL_STRIPED:
      return "VERTICAL_STRIPED";
    case ItemsTypes::HORIZONTAL_STRIPED:
      return "HORIZONTAL_STRIPED";
    case ItemsTypes::INGREDIENT:
      return "INGREDIENT";
    case ItemsTypes::SPIRAL:
      return "SPIRAL";
    case ItemsTypes::TimeBomb:
      return "TimeBomb";
  }
  return "";
}

}  // namespace cascade
