#pragma once
// The optional waits of a destroy bunch.
#include <functional>
#include <memory>
#include <utility>

#include "platform/Routine.h"

namespace cascade {

/// Four optional waits around the destruction of a group: `before` the first piece and
/// `after` the last (each the given condition itself), `beforeevery` and `afterevery` piece
/// (a fresh condition of the same kind each time). All absent means no waiting at all.
struct Delays {
  /// One optional wait condition (anything with `bool keepWaiting()`), with the means to make a
  /// fresh one of its kind.
  class Wait {
   public:
    /// Answers whether the condition still holds the routine back.
    using Check = std::function<bool()>;

    Wait() = default;

    /// A condition of type `T` made from `args`; fresh ones are made from the same arguments.
    template <class T, class... Args>
    requires WaitCondition<T>
    static Wait Of(Args... args) {
      Wait w;
      w.make_ = [args...] {
        auto condition = std::make_shared<T>(args...);
        return Check([condition] { return condition->keepWaiting(); });
      };
      w.instance_ = w.make_();
      return w;
    }

    explicit operator bool() const { return static_cast<bool>(make_); }
    /// The condition given.
    const Check& Instance() const { return instance_; }
    /// A fresh condition of the same kind.
    Check Fresh() const { return make_ ? make_() : Check(); }

   private:
    Check instance_;
    std::function<Check()> make_;
  };

  Wait before{};
  Wait beforeevery{};
  Wait afterevery{};
  Wait after{};

  bool IsEmpty() const { return !before && !beforeevery && !afterevery && !after; }
};

}  // namespace cascade
