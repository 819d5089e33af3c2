#pragma once
// The base of every behaviour on a scene object.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class SceneObject;
class Transform;
class RecordReader;
class TemplateContext;
class Component;

namespace detail {
/// Lookups by type run every frame; `dynamic_cast` compares type names and costs more than the
/// rest of a lookup. Each concrete component class gets a small index when it is first added,
/// and each requested type keeps, per class index, where that type sits in such an object
/// (found once with `dynamic_cast`). Interfaces that are not components work the same way.
int NewClassIndex();
template <class T>
int ClassIndex() {
  static const int index = NewClassIndex();
  return index;
}
inline constexpr std::ptrdiff_t kCastUnknown = PTRDIFF_MIN;
inline constexpr std::ptrdiff_t kCastNone = PTRDIFF_MIN + 1;
template <class U>
struct CastTable {
  static inline std::vector<std::ptrdiff_t> offsets;
};

/// Which hooks a class defines, so the frame calls only those.
enum HookBits : uint8_t { kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4 };
// `&T::Update` names Component's own (empty) hook unless T or a base between overrides it. A
// hook declared out of reach (private) counts as defined.
template <class T>
constexpr bool InheritsUpdate() {
  if constexpr (requires { &T::Update; })
    return std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  else
    return false;
}
template <class T>
constexpr bool InheritsFixedUpdate() {
  if constexpr (requires { &T::FixedUpdate; })
    return std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  else
    return false;
}
template <class T>
constexpr bool InheritsLateUpdate() {
  if constexpr (requires { &T::LateUpdate; })
    return std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  else
    return false;
}
template <class T>
constexpr uint8_t HooksOf() {
  return static_cast<uint8_t>((InheritsUpdate<T>() ? 0 : kHookUpdate) |
                              (InheritsFixedUpdate<T>() ? 0 : kHookFixedUpdate) |
                              (InheritsLateUpdate<T>() ? 0 : kHookLateUpdate));
}
}  // namespace detail

/// A component: hooks called by the frame loop, timed routines, and named messages.
///
/// Hooks: Awake (once, when its object is first active), OnEnable / OnDisable (each time it
/// becomes active and enabled, or stops being so), Start (once, before its first Update),
/// Update, FixedUpdate, LateUpdate, OnDestroy.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject* gameObject() const { return owner_; }
  Transform& transform() const { return *transform_; }
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  /// Reads the authored values of a template into this component (before Awake).
  virtual void Read(RecordReader& r, TemplateContext& ctx);

  /// Starts a routine owned by this component and runs it to its first wait. Refused (an empty
  /// handle) when the object is inactive, as the routine could never run.
  Coroutine StartCoroutine(Routine r);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

  template <class T>
  T* GetComponent() const;

  /// This component as `U` (a component class or an interface), or null; a `dynamic_cast`
  /// answered from the per-class table.
  template <class U>
  U* As() {
    if constexpr (std::is_base_of_v<U, Component>) {
      return this;
    } else {
      const auto& table = detail::CastTable<U>::offsets;
      const auto k = static_cast<size_t>(classIndex_);
      if (classIndex_ >= 0 && k < table.size() && table[k] != detail::kCastUnknown)
        return table[k] == detail::kCastNone
                   ? nullptr
                   : reinterpret_cast<U*>(reinterpret_cast<char*>(this) + table[k]);
      return LearnCast<U>();
    }
  }

  /// While idle, the frame passes over this component's Update, FixedUpdate and LateUpdate: for
  /// a component whose hooks would do nothing until something it owns changes (an animator
  /// with no clip playing). Set and cleared by the component itself.
  void SetIdle(bool idle);
  bool idle() const { return idle_; }

  /// Named methods that animation events and SendMessage can call.
  using Message = std::function<void(const std::string& arg)>;
  void RegisterMessage(const std::string& method, Message m) { messages_[method] = std::move(m); }
  bool ReceiveMessage(const std::string& method, const std::string& arg);

 private:
  friend class SceneObject;
  friend class World;
  template <class U>
  U* LearnCast() {
    U* u = dynamic_cast<U*>(this);
    if (classIndex_ < 0) return u;  // not added through AddComponent: no class index
    auto& table = detail::CastTable<U>::offsets;
    const auto k = static_cast<size_t>(classIndex_);
    if (table.size() <= k) table.resize(k + 1, detail::kCastUnknown);
    table[k] = u ? reinterpret_cast<char*>(u) - reinterpret_cast<char*>(this) : detail::kCastNone;
    return u;
  }

  friend class Scheduler;
  SceneObject* owner_ = nullptr;
  Transform* transform_ = nullptr;  // the owner's, kept so reading it needs no SceneObject
  uint32_t routines_ = 0;           // unfinished routines: stopping none costs no walk of them all
  uint64_t startOrder_ = 0;         // when it first waited for Start (0: never)
  bool startQueued_ = false;        // in the world's list of components waiting for Start
  int classIndex_ = -1;
  uint8_t hooks_ = 0;  // detail::HookBits
  // Places in the world's lists (creation order, and one per hook), so removal is O(1).
  uint32_t worldSlot_ = UINT32_MAX;
  uint32_t hookSlots_[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable called and OnDisable not yet
  bool started_ = false;
  bool idle_ = false;  // see SetIdle
  std::map<std::string, Message> messages_;
};

}  // namespace cascade
