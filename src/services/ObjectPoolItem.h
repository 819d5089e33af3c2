#pragma once
// One entry of the pool settings: a template and how many copies of it to keep.
#include <cstdint>
#include <string>

#include "platform/Record.h"

namespace cascade {

/// A template the pool keeps copies of. Its name (the last part of the path) is the pool key.
struct ObjectPoolItem {
  /// Most copies an entry may ask for at start.
  static constexpr int32_t kMaxAmount = 10000;
  std::string objectToPool;   ///< template path ("Prefabs/Items/Item")
  std::string poolName;       ///< scene object that holds the copies
  int32_t amountToPool = 0;   ///< copies made at start
  bool shouldExpand = false;  ///< a new copy may be made when none is free
  bool inEditor = false;      ///< authoring only

  /// The name copies are found by: "Item" for "Prefabs/Items/Item".
  std::string TemplateName() const;
  void Read(RecordReader& r);
};

}  // namespace cascade
