/*
 * Reads the flag from which SceneName picks the map scene.
 */
#include "menus/MapSwitcher.h"

namespace cascade {

void MapSwitcher::Read(RecordReader& r) {
  r.Ignore("comment");
  r.Read("staticMap", staticMap);
}

}  // namespace cascade
