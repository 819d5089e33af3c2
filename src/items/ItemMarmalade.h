#pragma once
// The kind component of MARMALADE pieces.
#include <functional>
#include <vector>

#include "items/ILongDestroyable.h"
#include "items/ItemKind.h"
#include "platform/Routine.h"

namespace cascade {

class MarmaladeFly;

/// The marmalade piece: launches its flying pieces (the `MarmaladeFly` children of its
/// template) at targets and leaves the board when the last of them has landed. Swapped with a
/// striped or package piece, its flights turn their targets into that kind before setting them
/// off.
///
/// Once launched it stays `destroying` and owns its removal: a later destruction (the turn's
/// rescue of stuck pieces) launches nothing more. `IsAnimationFinished` is false while a flight
/// is in the air.
class ItemMarmalade : public ItemKind, public ILongDestroyable {
 public:
  /// Destroying the piece launches nothing (set by the two-multicolour sweep).
  bool noMarmaladeLaunch = false;
  /// The flights have been launched.
  bool destroyStarted = false;
  std::vector<Ref<MarmaladeFly>> marmalades;

  void Awake() override;
  void InitItem() override;
  void Destroy(Item* item1, Item* item2) override;
  void Check(Item* item1, Item* item2) override;
  /// Launches every flight; `itemsType` is the swap partner's kind (NONE after a plain hit).
  void CreateMarmalade(ItemsTypes itemsType);
  void CreateMarmaladeWithType(ItemsTypes itemsType) { CreateMarmalade(itemsType); }
  /// Waits until no flight is active, then leaves the board.
  Routine WaitForReachTarget();
  /// Some flight is still in the air.
  bool AnyFlying() const;

  // ILongDestroyable
  void SecondPartDestroyAnimation(std::function<void()> callback) override;
  bool CanBeStarted() override { return destroyStarted; }
  bool IsAnimationFinished() override { return !destroyStarted || !AnyFlying(); }
  int GetPriority() override { return 0; }

 private:
  std::vector<std::function<void()>> onLanded_;
};

}  // namespace cascade
