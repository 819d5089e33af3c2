#pragma once
// The prize wheel popup: the first spin of a window is free, the next ones cost gems; the wheel
// is a rigid body driven, then braked, and the slot at the top when it has stopped wins.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class Button;
class Rigidbody2D;
class RewardIcon;
class RewardWheel;
class SceneObject;
class UIText;

/// Template: {"type": "BonusSpin", "wheel": "Wheel", "coins": "Spin/Gem", "priceButton":
/// "Spin/Label", "spinButton": "Spin", "closeButton": "Close", "rewardWindow": "Prize",
/// "velocity": -600, "stoptime": 1.5, "brake": 40, "spinPrice": [0, 10, 20]}. The slots are the
/// wheel's children with a RewardWheel. Buttons send "BuyStartSpin" and "CloseMenu".
class BonusSpin : public Component {
 public:
  Ref<SceneObject> wheel;
  bool spin = false;      ///< driven at full speed
  bool stopspin = false;  ///< braking
  Ref<SceneObject> coins;
  std::vector<Ref<RewardWheel>> boosts;
  Ref<Rigidbody2D> rb;
  float velocity = -600;  ///< degrees per second while driven
  float stoptime = 1.5f;  ///< seconds of drive before braking (plus up to 2 s at random)
  float brake = 40;       ///< degrees per second per second taken off while braking
  Ref<SceneObject> rewardWindow;
  Ref<UIText> priceButton;
  Ref<Button> spinButton;
  std::vector<int32_t> spinPrice{0, 10, 20};
  Ref<SceneObject> closeButton;
  Event<> OnSpin;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  /// The spin button: free, paid when the gems suffice, else the gem shop.
  void BuyStartSpin();
  /// Counts the spin and starts the wheel.
  void StartSpin();
  /// The slot nearest the top of the wheel now.
  RewardWheel* TopSlot() const;
  /// Whether a spin is under way (started and not yet paid out).
  bool spinning() const { return spinning_; }
  /// The slot the last finished spin paid.
  RewardWheel* lastPrize() const { return lastPrize_.get(); }
  /// Price of the next spin now: 0 free, -1 none left in the window.
  int32_t NextPrice() const;

 private:
  void Refresh();
  Routine Spinning();
  void Award();
  bool spinning_ = false;
  Ref<RewardWheel> lastPrize_;
  int lastPeg_ = 0;  ///< the slot border last under the pointer
};

}  // namespace cascade
