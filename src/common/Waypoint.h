#pragma once
// One point of the path a piece travels along the flow.
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class Square;

/// A point of a fall path: where to go and the square there (none for points a piece makes
/// itself). `instant` marks the exit of a teleport, where a piece appears instead of travelling.
struct Waypoint {
  Vec3 destPosition;
  Ref<Square> square;
  bool instant = false;
};

}  // namespace cascade
