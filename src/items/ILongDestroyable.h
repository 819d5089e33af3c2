#pragma once
// A destruction that waits for a long second animation before it ends.
#include <functional>

namespace cascade {

/// Contract of a destruction with a long second animation. The field collects every live
/// component implementing it; no piece kind does today, so the turn never waits on one.
class ILongDestroyable {
 public:
  virtual ~ILongDestroyable() = default;
  virtual void SecondPartDestroyAnimation(std::function<void()> callback) = 0;
  virtual bool CanBeStarted() = 0;
  virtual bool IsAnimationFinished() = 0;
  virtual int GetPriority() = 0;
};

}  // namespace cascade
