#pragma once
// What the object pool asks of the components on its copies.

namespace cascade {

/// Implemented by components of pooled objects. The pool resets a copy through these hooks, so
/// every use starts clean whatever the previous one left behind.
class IPoolable {
 public:
  virtual ~IPoolable() = default;
  /// Called on every component of a copy (children included) as the pool hands it out, before
  /// the copy is activated: reset every per-use flag here.
  virtual void OnTakenFromPool() = 0;
  /// Called as the copy goes back to the pool, before it is deactivated.
  virtual void OnPutBack() {}
  /// A copy whose root carries a component answering false here is never handed out.
  virtual bool CanBePooled() const { return true; }
};

}  // namespace cascade
