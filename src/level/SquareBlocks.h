#pragma once
// One cell definition of a field: its layers, flow, entry, teleport, walls and placed piece.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/SquareTypes.h"
#include "level/ItemForEditor.h"
#include "level/SingleSpawn.h"
#include "platform/Math.h"
#include "platform/Record.h"

namespace cascade {

/// One block layer of a cell.
struct SquareTypeLayer {
  SquareTypes squareType = SquareTypes::NONE;
  bool anotherSquare = false;  ///< part of a big block owned by the cell at `originalPos`
  Vec2Int originalPos;
  bool rotate = false;  ///< turned by 90 degrees
  Vec2Int size;         ///< block size in cells (authoring)
  void Read(RecordReader& r);
  bool operator==(const SquareTypeLayer&) const = default;
};

/// One cell definition. `block` `NONE` is a hole; in the older format `block`/`obstacle` with
/// their layer counts describe what is stacked on the cell instead of `blocks`.
struct SquareBlocks {
  /// Layer counts above this are invalid data.
  static constexpr int32_t kMaxLayers = 16;

  std::vector<SquareTypeLayer> blocks;  ///< bottom (index 0) to top (last)
  std::vector<SingleSpawn> spawners;    ///< only the first is used in play
  SquareTypes block = SquareTypes::NONE;
  int32_t blockLayer = 1;
  SquareTypes obstacle = SquareTypes::NONE;
  int32_t obstacleLayer = 1;
  Vec2Int position;
  Vec2 direction;  ///< flow out of the cell: up (0, 1), down (0, -1), left (-1, 0), right (1, 0)
  bool enterSquare = false;
  bool isEnterTeleport = false;
  Vec2Int teleportCoordinatesLinked{-1, -1};  ///< destination (column, row); (-1, -1) for none
  Vec2Int teleportCoordinatesLinkedBack{-1, -1};
  Rect guiRect;
  std::optional<ItemForEditor> item;
  std::array<bool, 4> separatorIndexes{};  ///< walls: 0 left, 1 right, 2 top, 3 bottom

  /// A hole: `block` is `NONE` or the top layer is `NONE`.
  bool IsHole() const {
    return block == SquareTypes::NONE ||
           (!blocks.empty() && blocks.back().squareType == SquareTypes::NONE);
  }
  bool HasTeleport() const { return teleportCoordinatesLinked != Vec2Int{-1, -1}; }

  /// An independent copy.
  SquareBlocks DeepCopy() const { return *this; }
  /// Unit direction of wall side `index`: 0 left, 1 right, 2 up, 3 down, else (0, 0).
  static Vec2 GetSeparatorOffsetSimple(int index);
  /// Walls on the left and right side are drawn turned by 90 degrees.
  static bool IsSeparatorRotated(int index) { return index == 0 || index == 1; }

  void Read(RecordReader& r);
};

}  // namespace cascade
