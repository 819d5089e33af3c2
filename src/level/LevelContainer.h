#pragma once
// Storage records of levels: one level per resource, or all levels in one list.
#include <cstdint>
#include <vector>

#include "level/LevelData.h"

namespace cascade {

/// One stored level ("Levels/Level_" + number): `{"levelData": { … }}`.
struct LevelContainer {
  LevelData levelData;
  void SetData(const LevelData& data) { levelData = data; }
  void Read(RecordReader& r) {
    if (!r.Has("levelData")) r.FailAt("levelData", "missing");
    r.Read("levelData", levelData);
  }
};

/// All levels in one stored list ("Levels/LevelScriptable"): level n is at index n − 1.
struct LevelScriptable {
  /// The older per-level record: a level record whose top level also carried its first field's
  /// size, which the fields themselves hold now.
  using LevelKeeper = LevelData;

  std::vector<LevelData> levels;
  void Read(RecordReader& r) { r.Read("levels", levels); }
};

/// An older record holding the 81 cells of one 9 x 9 field.
struct LevelObject {
  std::vector<SquareBlocks> levelSquaresFile =
      std::vector<SquareBlocks>(FieldData::kDefaultSquares);
  void Read(RecordReader& r) { r.Read("levelSquaresFile", levelSquaresFile); }
};

}  // namespace cascade
