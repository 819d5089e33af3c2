#pragma once
// The target list of one level, at "Levels/Targets/TargetLevel" followed by the level number.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/ItemsTypes.h"
#include "targets/TargetContainer.h"
#include "targets/TargetEditorScriptable.h"

namespace cascade {

/// Which catalogue kind a level target is: an index into the catalogue's `targets`.
struct TargetType {
  int32_t type = 0;
  /// The catalogue container at `type`, or none when the index is outside the list.
  const TargetContainer* GetTarget(const TargetEditorScriptable& catalogue) const;
  void Read(RecordReader& r);
};

/// The amount of a level target; for the star target the number of stars (1, 2 or 3).
struct Count {
  int32_t count = 0;
  void Read(RecordReader& r);
};

/// Whether the star target counts score points instead of stars.
struct BoolScoreShow {
  bool ShowTheScore = false;
  void Read(RecordReader& r);
};

/// One target of a level: which kind, which sprites count for it, how many.
struct TargetObject {
  TargetType targetType;
  std::vector<SpriteObject> sprites;
  Count CountDrawer;
  bool NotFinishUntilMoveOut = false;
  BoolScoreShow ShowTheScoreForStar;
  void Read(RecordReader& r);
};

/// A level's target list.
struct TargetLevel {
  /// Resource path prefix; the level number follows in decimal.
  static constexpr const char* kResourcePrefix = "Levels/Targets/TargetLevel";

  std::vector<TargetObject> targets;
  void Read(RecordReader& r);

  /// The list of `level`, checked against `catalogue` (every `targetType` must name an entry),
  /// or nothing with `error` naming the file and field.
  struct LoadResult {
    std::shared_ptr<const TargetLevel> list;
    std::string error;
  };
  /// Reads the level's list; `colours` is the level's colour count, so a target for a piece
  /// colour the level never makes is refused.
  static LoadResult Load(int32_t level, const TargetEditorScriptable& catalogue,
                         int32_t colours = kPieceColors);
};

}  // namespace cascade
