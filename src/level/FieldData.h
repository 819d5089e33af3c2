#pragma once
// One field (sub-level) of a level: a grid of cell definitions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/SquareBlocks.h"
#include "platform/Record.h"

namespace cascade {

/// A fresh identity for a record; copies take a new one.
int32_t NewRecordHash();

/// One field of a level. Cell (col, row) is `levelSquares[row * maxCols + col]`.
class FieldData {
 public:
  /// Slots of a field that no editor has sized yet (9 × 9).
  static constexpr int32_t kDefaultSquares = 81;

  int32_t subLevel = 0;
  int32_t maxRows = 0;
  int32_t maxCols = 0;
  bool noRegenLevel = false;  ///< no reshuffle when no move is possible
  bool scrollLevel = false;
  std::vector<SquareBlocks> levelSquares = std::vector<SquareBlocks>(kDefaultSquares);
  int32_t row = 0;
  int32_t bombTimer = 15;
  /// 0: older one-block-per-cell format not converted yet; else the most layers of any cell.
  int32_t layers = 0;

  FieldData() : hashCode(NewRecordHash()) {}
  FieldData(const FieldData& o) = default;
  FieldData& operator=(const FieldData& o) = default;

  /// An independent copy with its own identity.
  FieldData DeepCopy() const;
  /// Turns older cells (`block`/`obstacle` with layer counts, no `blocks`) into layers; a field
  /// already converted (`layers` not 0) is left alone.
  void ConvertToLayered();
  int32_t GetHashCode() const { return hashCode; }

  /// Reads and checks the field: at least one row and column, enough cells, teleports and big
  /// block owners inside the field.
  void Read(RecordReader& r);

  /// The largest number of rows or columns a field may have.
  static constexpr int32_t kMaxSide = 24;

  /// What is wrong with the field's definition: the field path inside it and why.
  struct Problem {
    std::string field;
    std::string message;
  };
  /// The first problem of the definition (size, cells, teleports, big-block owners, block
  /// types), or none. The record reader and the board builder both ask it.
  std::optional<Problem> Validate() const;

 private:
  int32_t hashCode;
};

}  // namespace cascade
