#pragma once
// Lifetime tokens and weak handles: much of the game asks "does this object still exist?".
#include <cstdint>
#include <memory>
#include <type_traits>

namespace cascade {

namespace detail {
/// Whether an object still exists, by slot: each live object holds a slot of a flat table, and
/// the slot's generation moves on when the object goes. A handle compares the generation it
/// took with one read of the table instead of following a shared counter per object (the
/// game follows thousands of handles a frame). The scene lives on one thread. The table is
/// constant-initialised and never freed, so objects made or destroyed during static
/// construction or destruction find it.
inline uint32_t* g_lifeGenerations = nullptr;
uint32_t AcquireLifeSlot();
void ReleaseLifeSlot(uint32_t slot);
}  // namespace detail

/// Base of everything that lives in a scene (scene objects and components). Holds the slot that
/// weak handles watch; the slot moves on when the object goes.
class Object {
 public:
  Object()
      : lifeSlot_(detail::AcquireLifeSlot()),
        lifeGeneration_(detail::g_lifeGenerations[lifeSlot_]) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { detail::ReleaseLifeSlot(lifeSlot_); }

  /// True once Destroy was called; the object still exists until the end of the frame.
  bool IsDestroying() const { return destroying_; }

 protected:
  bool destroying_ = false;

 private:
  template <class T>
  friend class Ref;
  uint32_t lifeSlot_;
  uint32_t lifeGeneration_;
};

/// A weak handle to an object or component: reads as empty once the object is destroyed.
/// Hold one across any wait; a raw pointer only within one step.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: reads like a null reference
  Ref(T* p) : ptr_(p) {   // NOLINT: taking a handle is implicit on purpose
    if (p) {
      const Object* o = static_cast<const Object*>(p);
      slot_ = o->lifeSlot_;
      generation_ = o->lifeGeneration_;
    }
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
      : Ref(static_cast<T*>(o.get())) {}  // NOLINT

  T* get() const {
    return ptr_ && detail::g_lifeGenerations[slot_] == generation_ ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace cascade
