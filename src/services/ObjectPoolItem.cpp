/*
 * Reads one pool entry and derives the lookup key from its template path.
 */
#include "services/ObjectPoolItem.h"

#include "platform/Record.h"

namespace cascade {

std::string ObjectPoolItem::TemplateName() const {
  const size_t slash = objectToPool.find_last_of('/');
  // Paths that end in the same part share one key, whatever their folders.
  return slash == std::string::npos ? objectToPool : objectToPool.substr(slash + 1);
}

void ObjectPoolItem::Read(RecordReader& r) {
  r.Read("objectToPool", objectToPool);
  r.Read("poolName", poolName);
  r.Read("amountToPool", amountToPool);
  r.Read("shouldExpand", shouldExpand);
  r.Read("inEditor", inEditor);
  r.Ignore("comment");
  RequireRange(r, "amountToPool", amountToPool, 0, kMaxAmount);
}

}  // namespace cascade
