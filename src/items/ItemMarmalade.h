#pragma once
// The kind component of MARMALADE pieces.
#include <functional>
#include <vector>

#include "items/LongDestroyingKind.h"
#include "platform/Routine.h"

namespace cascade {

class MarmaladeFly;

/// The marmalade piece: launches its flying pieces (the `MarmaladeFly` children of its
/// template) at targets and leaves the board when the last of them has landed. Swapped with a
/// striped or package piece, its flights turn their targets into that kind before setting them
/// off.
///
/// Once launched it stays `destroying` and owns its removal: a later destruction (the turn's
/// rescue of stuck pieces) launches nothing more; its long destruction lasts while a flight is
/// in the air.
class ItemMarmalade : public LongDestroyingKind {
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
};

}  // namespace cascade
