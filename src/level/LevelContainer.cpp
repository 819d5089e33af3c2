/*
 * Reads a level record key by key, leaving the fields, the target and the sub-targets to their own
 * readers and passing over the stored target object, with `LIMIT::TIME` as the highest limit kind
 * accepted.
 */
#include "level/LevelContainer.h"

#include "level/ReadHelpers.h"

namespace cascade {

void LevelScriptable::LevelKeeper::Read(RecordReader& r) {
  r.Read("levelNum", levelNum);
  r.Read("fields", fields);
  r.Read("target", target);
  r.Ignore("targetObject");  // rebuilt from the target's name
  ReadEnum(r, "limitType", limitType, static_cast<int32_t>(LIMIT::TIME));
  r.Read("limit", limit);
  r.Read("colorLimit", colorLimit);
  r.Read("star1", star1);
  r.Read("star2", star2);
  r.Read("star3", star3);
  r.Read("enableMarmalade", enableMarmalade);
  r.Read("maxRows", maxRows);
  r.Read("maxCols", maxCols);
  r.Read("currentSublevelIndex", currentSublevelIndex);
  r.Read("subTargetsContainers", subTargetsContainers);
}

}  // namespace cascade
