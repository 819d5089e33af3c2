#pragma once
// The trail of the bonus phase: a spark flies from the moves counter to a piece and turns it
// into a striped piece.
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class Item;

/// Flies for `kFlightSeconds` along a bent path to its piece, bursts there, tells its callback
/// and removes itself a while later.
class WinTrail : public Component {
 public:
  static constexpr float kFlightSeconds = 0.5f;
  static constexpr float kLingerSeconds = 5;

  /// Builds `templ` (a bare spark when it cannot be built) at `start` and aims it at `target`.
  static WinTrail* Launch(const std::string& templ, Vec3 start, Item* target,
                          std::function<void(Item*)> callBack);

  void Update() override;

 private:
  void Arrive();

  Ref<Item> target_;
  std::function<void(Item*)> callBack_;
  Vec3 start_{};
  Vec2 bend_{};
  float elapsed_ = 0;
  bool flying_ = false;
};

}  // namespace cascade
