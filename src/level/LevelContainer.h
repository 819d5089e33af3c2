#pragma once
// Storage records of levels: one level per resource, or all levels in one list.
#include <cstdint>
#include <optional>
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
  /// An older per-level record, kept so old lists can still be read.
  struct LevelKeeper {
    int32_t levelNum = 0;
    std::vector<FieldData> fields;
    std::optional<TargetContainer> target;
    LIMIT limitType = LIMIT::MOVES;
    int32_t limit = 25;
    int32_t colorLimit = 5;
    int32_t star1 = 100;
    int32_t star2 = 300;
    int32_t star3 = 500;
    bool enableMarmalade = false;
    int32_t maxRows = 0;
    int32_t maxCols = 0;
    int32_t currentSublevelIndex = 0;
    std::vector<SubTargetContainer> subTargetsContainers;
    void Read(RecordReader& r);
  };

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
