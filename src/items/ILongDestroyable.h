#pragma once
// A destruction that waits for a long second animation before it ends.
#include <functional>

#include "common/LiveList.h"

namespace cascade {

/// Contract of a destruction with a long second animation. The field collects every live
/// component implementing it and the turn waits while one has started and not finished: the
/// multicolour piece's wipe or sweep and the marmalade piece's flights. Such a piece is
/// `destroying` for longer than a plain destruction on purpose and must not be destroyed again
/// (`LongDestroyingKind`).
class ILongDestroyable {
 public:
  virtual ~ILongDestroyable() = default;
  virtual void SecondPartDestroyAnimation(std::function<void()> callback) = 0;
  virtual bool CanBeStarted() = 0;
  virtual bool IsAnimationFinished() = 0;
  virtual int GetPriority() = 0;

 private:
  LiveList<ILongDestroyable> live_{this};
};

}  // namespace cascade
