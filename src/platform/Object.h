#pragma once
// Lifetime tokens and weak handles: much of the game asks "does this object still exist?".
#include <memory>

namespace cascade {

/// Base of everything that lives in a scene (scene objects and components). Holds the token that
/// weak handles watch; the token dies with the object.
class Object {
 public:
  Object() : alive_(std::make_shared<char>(0)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  std::weak_ptr<char> LifeToken() const { return alive_; }
  /// True once Destroy was called; the object still exists until the end of the frame.
  bool IsDestroying() const { return destroying_; }

 protected:
  bool destroying_ = false;

 private:
  std::shared_ptr<char> alive_;
};

/// A weak handle to an object or component: reads as empty once the object is destroyed.
/// Hold one across any wait; a raw pointer only within one step.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: reads like a null reference
  Ref(T* p) : ptr_(p) {   // NOLINT: taking a handle is implicit on purpose
    if (p) token_ = static_cast<const Object*>(p)->LifeToken();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
      : Ref(static_cast<T*>(o.get())) {}  // NOLINT

  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace cascade
