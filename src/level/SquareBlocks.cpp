/*
 * Reads one cell definition and its layers, putting range and shape checks on the layer counts,
 * the rectangle and the walls, and reporting a bad value under its own key. Wall sides are plain
 * indexes, and their order ties the stored walls to the offsets given here.
 */
#include "level/SquareBlocks.h"

#include "level/ReadHelpers.h"

namespace cascade {

void SquareTypeLayer::Read(RecordReader& r) {
  ReadEnum(r, "squareType", squareType, kLastSquareType);
  r.Read("anotherSquare", anotherSquare);
  r.Read("originalPos", originalPos);
  r.Read("rotate", rotate);
  r.Read("size", size);
}

// The case order must stay that of separatorIndexes: index 2 is the top wall in both, hence (0,
// 1).
Vec2 SquareBlocks::GetSeparatorOffsetSimple(int index) {
  switch (index) {
    case 0:
      return {-1, 0};
    case 1:
      return {1, 0};
    case 2:
      return {0, 1};
    case 3:
      return {0, -1};
    default:
      return {0, 0};
  }
}

namespace {
// The range is tested only when Read answers true. 0 and 16 pass; -1 and 17 are reported.
void ReadLayerCount(RecordReader& r, const char* key, int32_t& out) {
  if (r.Read(key, out) && (out < 0 || out > SquareBlocks::kMaxLayers))
    r.FailAt(key, "expected a layer count from 0 to " + std::to_string(SquareBlocks::kMaxLayers));
}
}  // namespace

void SquareBlocks::Read(RecordReader& r) {
  r.Read("blocks", blocks);
  r.Read("spawners", spawners);
  ReadEnum(r, "block", block, kLastSquareType);
  ReadLayerCount(r, "blockLayer", blockLayer);
  ReadEnum(r, "obstacle", obstacle, kLastSquareType);
  ReadLayerCount(r, "obstacleLayer", obstacleLayer);
  r.Read("position", position);
  r.Read("direction", direction);
  r.Read("enterSquare", enterSquare);
  r.Read("isEnterTeleport", isEnterTeleport);
  r.Read("teleportCoordinatesLinked", teleportCoordinatesLinked);
  r.Read("teleportCoordinatesLinkedBack", teleportCoordinatesLinkedBack);
  std::vector<float> rect;
  if (r.Read("guiRect", rect)) {
    // The length is tested before the four elements are indexed.
    if (rect.size() != 4) r.FailAt("guiRect", "expected [x, y, width, height]");
    guiRect = {rect[0], rect[1], rect[2], rect[3]};
  }
  r.Read("item", item);
  // Without a value the walls stay as they were, all false in a new record.
  if (const nlohmann::json* value = r.Value("separatorIndexes")) {
    const nlohmann::json& walls = *value;
    if (!walls.is_array() || walls.size() != 4) {
      r.FailAt("separatorIndexes", "expected four true/false values (left, right, top, bottom)");
    }
    for (size_t i = 0; i < 4; ++i) {
      if (!walls[i].is_boolean()) {
        // The key names the element, so a bad top wall is reported as "separatorIndexes[2]".
        r.FailAt(("separatorIndexes[" + std::to_string(i) + "]").c_str(), "expected true or false");
      }
      separatorIndexes[i] = walls[i].get<bool>();
    }
  }
}

}  // namespace cascade
