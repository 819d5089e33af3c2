#pragma once
// A kind whose destruction runs a long effect of its own: the colour bomb's wipe or sweep, the
// marmalade piece's flights.
#include <functional>
#include <vector>

#include "items/ILongDestroyable.h"
#include "items/ItemKind.h"

namespace cascade {

/// While the effect runs the piece is `longDestroying`: the turn waits for it, the rescue of
/// stuck destructions leaves it alone, and the kind ignores a second request to go off. Those
/// waiting for the effect's end are called back once, when it ends.
class LongDestroyingKind : public ItemKind, public ILongDestroyable {
 public:
  void OnTakenFromPool() override;

  // ILongDestroyable
  void SecondPartDestroyAnimation(std::function<void()> callback) override;
  bool CanBeStarted() override { return longDestroying; }
  bool IsAnimationFinished() override { return !longDestroying; }
  int GetPriority() override { return 0; }

 protected:
  void BeginLongDestroy() { longDestroying = true; }
  /// Ends the effect and calls back those waiting for it.
  void EndLongDestroy();

 private:
  std::vector<std::function<void()>> onFinished_;
};

}  // namespace cascade
