#pragma once
// A piece the level places on a cell at the start.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/ItemsTypes.h"
#include "platform/Math.h"
#include "platform/Record.h"

namespace cascade {

/// A piece placed by the level. Sprites and templates are named by strings; a non-empty
/// `Texture` counts as present.
struct ItemForEditor {
  int32_t Color = -1;  ///< colour index; -1 lets the game choose
  ItemsTypes ItemType = ItemsTypes::NONE;
  std::string Texture;        ///< preview sprite
  std::string colors;         ///< authoring: colour component of the piece template
  std::string ItemInterface;  ///< authoring
  std::string Item;           ///< piece template; its name is the pool key of last resort
  bool EnableMarmaladeTargets = false;
  std::vector<Vec2Int> TargetMarmaladePositions;
  int32_t order = 0;

  /// Whether the cell gets this piece: it has a texture or a kind other than `NONE`.
  bool IsPlaced() const { return !Texture.empty() || ItemType != ItemsTypes::NONE; }

  /// Stores `Color` and, when the colour component has a sprite for it, takes that sprite as the
  /// preview (authoring).
  void SetColor(int32_t color, int32_t level);
  /// The sprites of a colour component for a level number (authoring, supplied by the editor).
  static inline std::function<std::vector<std::string>(const std::string& colors, int32_t level)>
      ColorSprites;

  void Read(RecordReader& r);
};

}  // namespace cascade
