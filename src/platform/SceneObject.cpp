/*
 * Keeps the scene tree in order and turns changes of activity into component hooks. Attaching a
 * component, switching an object or moving it to another parent leads to RefreshComponent, which
 * compares the state a component should have with its live_ flag and runs the hooks for the
 * difference. Activity flows downwards: an object combines its parent's state with its own flag,
 * then refreshes its components, then its children. The World is told of name and live changes and
 * owns the root objects.
 */
#include "platform/SceneObject.h"

#include <algorithm>
#include <ostream>

#include "platform/World.h"

namespace cascade {

SceneObject::SceneObject(World* world, std::string n)
    : name(this, std::move(n)), world_(world), transform_(this) {
  if (world_) world_->CountName(name.str(), +1);
}

SceneObject::~SceneObject() {
  // Children first, then components, so a component's destructor never sees freed children.
  children_.clear();
  components_.clear();
  // Members outlive the destructor body, so the name can still be read here to give back its
  // count.
  if (world_) world_->CountName(name.str(), -1);
}

namespace detail {
ObjectName& ObjectName::operator=(std::string v) {
  if (World* w = owner_->world_) {
    w->CountName(v_, -1);
    w->CountName(v, +1);
  }
  v_ = std::move(v);
  return *this;
}

std::ostream& operator<<(std::ostream& out, const ObjectName& name) {
  return out << name.str();
}
}  // namespace detail

void SceneObject::Attach(std::unique_ptr<Component> c) {
  // The back pointers must be set before the refresh, because Awake and OnEnable can run inside
  // this call, before AddComponent returns.
  Component* raw = c.get();
  raw->owner_ = this;
  raw->transform_ = &transform_;
  components_.push_back(std::move(c));
  if (world_) world_->Register(raw);
  RefreshComponent(raw);
}

void SceneObject::RefreshComponent(Component* c) {
  if (c->IsDestroying()) return;
  bool shouldLive = activeInHierarchy_ && c->enabled_;
  if (activeInHierarchy_ && !c->awoken_) {
    // Flags are set before their hooks run, so a refresh nested inside a hook does not call it
    // again. A disabled component on an active object still gets Awake, but no OnEnable.
    c->awoken_ = true;
    c->Awake();
    shouldLive = activeInHierarchy_ && c->enabled_;  // Awake may change either
  }
  if (shouldLive && !c->live_) {
    c->live_ = true;
    if (world_) world_->NoteReady(c);
    c->OnEnable();
    if (!c->started_ && world_) world_->QueueStart(c);
  } else if (!shouldLive && c->live_) {
    c->live_ = false;
    if (world_) world_->NoteReady(c);
    c->OnDisable();
    c->StopAllCoroutines();
  }
}

void SceneObject::RefreshActive() {
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (world_ != nullptr);
  bool now = parentActive && activeSelf_ && !IsDestroying();
  activeInHierarchy_ = now;
  // Hooks may add components or children: walk by index and re-read sizes.
  for (size_t i = 0; i < components_.size(); ++i) RefreshComponent(components_[i].get());
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

void SceneObject::Deactivate() {
  activeInHierarchy_ = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    // RefreshComponent skips components being destroyed, so live_ is cleared directly here.
    Component* c = components_[i].get();
    if (c->live_) {
      c->live_ = false;
      if (world_) world_->NoteReady(c);
      c->OnDisable();
    }
    c->StopAllCoroutines();
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Deactivate();
}

void SceneObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  RefreshActive();
}

size_t SceneObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void SceneObject::SetSiblingIndex(size_t index) {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  size_t from = GetSiblingIndex();
  // The index is the final position: in A B C D, moving A to 2 leaves B C D after the erase, then
  // B C A D. An index of 9 is clamped to 3, the end of the shortened list.
  index = std::min(index, list.size() - 1);
  auto me = std::move(list[from]);
  list.erase(list.begin() + static_cast<long>(from));
  list.insert(list.begin() + static_cast<long>(index), std::move(me));
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (SceneObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before the links change, since the world placement depends on the parent.
  Vec3 worldPos = transform_.position();
  float worldRot = transform_.rotation();
  auto& from = parent_ ? parent_->children_ : world_->roots_;
  auto it =
      std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  auto me = std::move(*it);
  from.erase(it);
  // Runs while parent_ is still the old one. Moving a subtree with 3 colliders takes 3 from each
  // old ancestor and adds 3 to each new one, so a shared ancestor ends unchanged.
  for (SceneObject* p = parent_; p; p = p->parent_) p->collidersBelow_ -= collidersBelow_;
  for (SceneObject* p = newParent; p; p = p->parent_) p->collidersBelow_ += collidersBelow_;
  parent_ = newParent;
  auto& to = newParent ? newParent->children_ : world_->roots_;
  to.push_back(std::move(me));
  transform_.Changed();  // the world placement follows the new parent
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
  }
  RefreshActive();
}

SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    // The first match is final, with no backtracking: if two children are named A and only the
    // second has a child B, "A/B" gives nullptr.
    for (const auto& ch : cur->children_)
      if (ch->name == part && !ch->IsDestroying()) {
        next = ch.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

std::string SceneObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name : name;
}

bool SceneObject::SendMessage(const std::string& method, const std::string& arg) {
  bool any = false;
  // The call stands left of ||, so later components still get the message after one has accepted
  // it.
  for (size_t i = 0; i < components_.size(); ++i)
    any = components_[i]->ReceiveMessage(method, arg) || any;
  return any;
}

}  // namespace cascade
