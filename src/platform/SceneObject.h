#pragma once
// Scene objects: a name, an active flag, a place in the hierarchy, a transform and components.
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace cascade {

class World;
class SceneObject;
namespace detail {
struct ColliderIndex;

/// A scene object's name. It reads as a string and is written whole (`=`, `+=`), so the world
/// keeps count of the names in use and answers a search for one no object has at once.
class ObjectName {
 public:
  ObjectName(SceneObject* owner, std::string v) : v_(std::move(v)), owner_(owner) {}
  ObjectName(const ObjectName&) = delete;
  ObjectName& operator=(const ObjectName& o) { return *this = o.v_; }
  ObjectName& operator=(std::string v);
  ObjectName& operator=(const char* v) { return *this = std::string(v); }
  ObjectName& operator+=(std::string_view more) { return *this = v_ + std::string(more); }

  const std::string& str() const { return v_; }
  operator const std::string&() const { return v_; }  // NOLINT: reads as the string
  operator std::string_view() const { return v_; }    // NOLINT
  bool empty() const { return v_.empty(); }
  size_t size() const { return v_.size(); }
  const char* c_str() const { return v_.c_str(); }
  size_t find(std::string_view s, size_t from = 0) const { return v_.find(s, from); }
  size_t rfind(std::string_view s, size_t from = std::string::npos) const {
    return v_.rfind(s, from);
  }
  std::string substr(size_t at, size_t n = std::string::npos) const { return v_.substr(at, n); }

  friend bool operator==(const ObjectName& a, const ObjectName& b) { return a.v_ == b.v_; }
  friend bool operator==(const ObjectName& a, std::string_view b) { return a.v_ == b; }
  friend std::string operator+(const ObjectName& a, std::string_view b) {
    return a.v_ + std::string(b);
  }
  friend std::string operator+(std::string_view a, const ObjectName& b) {
    return std::string(a) + b.v_;
  }

 private:
  std::string v_;
  SceneObject* owner_;
};
std::ostream& operator<<(std::ostream& out, const ObjectName& name);
}  // namespace detail

/// A node of the scene. Created and destroyed through the World (World::CreateObject, Destroy);
/// owned by its parent, or by the world when it is a root.
class SceneObject : public Object {
 public:
  SceneObject(World* world, std::string name);
  ~SceneObject() override;

  detail::ObjectName name;
  std::string tag = "Untagged";
  int layer = 0;  ///< physics/drawing layer index (see LayerMask)

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World* world() const { return world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates this object; components of the subtree get OnEnable/OnDisable,
  /// and the routines of deactivated components stop.
  void SetActive(bool on);

  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  SceneObject* GetChild(size_t i) const {
    return i < children_.size() ? children_[i].get() : nullptr;
  }
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  /// Moves this object under `newParent` (nullptr: a root). Keeps the world position unless
  /// `worldPositionStays` is false.
  void SetParent(SceneObject* newParent, bool worldPositionStays = true);
  /// A descendant by path of child names ("Banner/Buttons/Buy"), inactive ones included.
  SceneObject* Find(std::string_view path) const;
  /// The path from the root ("Canvas/Menu/Play").
  std::string Path() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Component* base = raw;
    base->classIndex_ = detail::ClassIndex<T>();
    base->hooks_ = detail::HooksOf<T>();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = c->template As<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = c->template As<T>()) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Calls the named message on every component of this object that registered it.
  bool SendMessage(const std::string& method, const std::string& arg = "");

 private:
  friend class World;
  friend class Component;
  friend struct detail::ColliderIndex;
  friend class detail::ObjectName;
  void Attach(std::unique_ptr<Component> c);
  void RefreshActive();
  void RefreshComponent(Component* c);
  void Deactivate();  // runs OnDisable on the live subtree, before destruction
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = c->template As<T>()) out.push_back(t);
    for (const auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  World* world_;
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set once placed in the world
  bool dontDestroyOnLoad_ = false;
  SceneObject* parent_ = nullptr;
  uint32_t collidersBelow_ = 0;  // live colliders here and below (kept by the physics index)
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace cascade
