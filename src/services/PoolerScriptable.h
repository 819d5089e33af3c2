#pragma once
// The pool settings record ("Scriptable/PoolSettings").
#include <vector>

#include "platform/Record.h"
#include "services/ObjectPoolItem.h"

namespace cascade {

/// The templates the pool keeps copies of.
struct PoolerScriptable {
  std::vector<ObjectPoolItem> itemsToPool;
  void Read(RecordReader& r) {
    r.Ignore("comment");
    r.Read("itemsToPool", itemsToPool);
  }
};

}  // namespace cascade
