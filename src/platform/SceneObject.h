#pragma once
// Scene objects: a name, an active flag, a place in the hierarchy, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace cascade {

class World;
namespace detail {
struct ColliderIndex;
}

/// A node of the scene. Created and destroyed through the World (World::CreateObject, Destroy);
/// owned by its parent, or by the world when it is a root.
class SceneObject : public Object {
 public:
  SceneObject(World* world, std::string name);
  ~SceneObject() override;

  std::string name;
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
