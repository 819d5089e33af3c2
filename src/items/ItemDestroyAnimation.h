#pragma once
// The package's explosion sequence.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "services/IPoolable.h"

namespace cascade {

class Item;
class Square;

/// Second component of the package template: runs one explosion at a time. The block is
/// destroyed 0.35 s after the request, the package hidden 0.2 s later and removed 0.5 s after
/// that; falls stay blocked until it has left the board.
class ItemDestroyAnimation : public Component, public IPoolable {
 public:
  static constexpr float kBlastDelay = 0.35f;
  static constexpr float kHideDelay = 0.2f;
  static constexpr float kLeaveDelay = 0.5f;
  static constexpr const char* kExplosionEffect = "Prefabs/Effects/_ExplosionAround";

  Ref<Item> item;        ///< the package piece
  bool started = false;  ///< an explosion sequence is running

  void Awake() override;
  void OnTakenFromPool() override;
  void OnPutBack() override {}

  /// Starts the sequence for `item1` unless one is running.
  void DestroyPackage(Item* item1);
  /// The field's 3 x 3 block around `square` and its squares take the blast.
  void DestroyItems(Item* item1, Square* square);

 private:
  Routine OnPackageAnimationFinished(Ref<Item> item1);
};

}  // namespace cascade
