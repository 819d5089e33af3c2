#pragma once
// The picture of a removed block layer falling off the board.
#include <memory>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace cascade {

class SceneObject;
class Square;

/// A copy of a removed layer's picture that falls from its square to below the board and then
/// goes away. While it flies it is listed in the session's `animateItems`, so the turn waits for
/// it, and its square ignores further hits.
class BlockFlyAway : public Component {
 public:
  /// Seconds from the square to the end point.
  static constexpr float kDuration = 0.5f;
  /// Height (world) the picture falls to.
  static constexpr float kEndY = -5.f;

  Vec3 from, to;

  /// A new flight of `layer`'s picture, starting at the square that lost it. Null when the
  /// layer shows no picture or the square is not in a world.
  static SceneObject* Launch(Square& square, Square& layer);

  void Start() override;
  void OnDestroy() override;

 private:
  Routine Fly();
};

}  // namespace cascade
