#pragma once
// The character on the map: walks in a straight line from one marker to the next.
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace cascade {

class WaypointsMover : public Component {
 public:
  /// A walk between two markers lasts this long, whatever the distance.
  static constexpr float kWalkSeconds = 1;

  /// Authored route and pace; the map's walks use only Move.
  std::vector<Vec3> Path;
  float Speed = 1;

  /// Places the character at `from` and walks it to `to`; `finishedAction` runs on arrival.
  /// A new move replaces one under way (whose action then never runs).
  void Move(Vec3 from, Vec3 to, std::function<void()> finishedAction);
  /// Puts the character at `position` at once, ending any walk.
  void Place(Vec3 position);
  bool IsMoving() const { return moving_; }

  void Update() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

 private:
  Vec3 from_, to_;
  float elapsed_ = 0;
  bool moving_ = false;
  std::function<void()> finished_;
};

}  // namespace cascade
