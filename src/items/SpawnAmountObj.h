#pragma once
// How many pieces of one field may carry a piece's extra (a time bonus marker, an ingredient).
#include <cstdint>

#include "platform/Record.h"

namespace cascade {

/// Holder of a piece's spawn cap, authored on the piece template.
struct SpawnAmountObj {
  int32_t SpawnAmount = 0;
  void Read(RecordReader& r) { r.Read("SpawnAmount", SpawnAmount); }
};

}  // namespace cascade
