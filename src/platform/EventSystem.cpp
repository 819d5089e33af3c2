#include "platform/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

struct State {
  Ref<Graphic> hovered;
  Ref<Button> pressed;
  bool overUI = false;
  bool routed = false;  ///< `hovered` answers for `routedAt` in `routedWorld`
  Vec2 routedAt{};
  const World* routedWorld = nullptr;
};
State g;

bool Live(const Component* c) {
  return c && c->isActiveAndEnabled();
}

// A group that stops raycasts on this object hides its whole subtree from the pointer.
bool BlocksOwnSubtree(const SceneObject* o) {
  for (const auto& c : o->components())
    if (const auto* cg = c->As<CanvasGroup>(); Live(cg) && !cg->blocksRaycasts) return true;
  return false;
}

// The topmost hit under `o`: children draw over their parent and later children over earlier
// ones, so walk them last first and the object itself after them.
Graphic* TopmostIn(const SceneObject* o, Vec2 p) {
  if (!o->activeInHierarchy() || BlocksOwnSubtree(o)) return nullptr;
  const auto& children = o->children();
  for (size_t i = children.size(); i-- > 0;)
    if (Graphic* hit = TopmostIn(children[i].get(), p)) return hit;
  const auto& components = o->components();
  for (size_t i = components.size(); i-- > 0;) {
    Graphic* gr = components[i]->As<Graphic>();
    if (!Live(gr) || !gr->raycastTarget) continue;
    const RectTransform* rt = o->GetComponent<RectTransform>();
    if (rt && rt->ScreenRect().Contains(p)) return gr;
  }
  return nullptr;
}

bool HasCanvasAbove(const SceneObject* o) {
  for (const SceneObject* p = o->parent(); p; p = p->parent())
    if (Live(p->GetComponent<Canvas>())) return true;
  return false;
}

// The nearest live button on the hit object or its parents.
Button* ButtonOf(const Graphic* gr) {
  for (const SceneObject* o = gr ? gr->gameObject() : nullptr; o; o = o->parent())
    for (const auto& c : o->components())
      if (Button* b = c->As<Button>(); Live(b)) return b;
  return nullptr;
}

}  // namespace

Graphic* EventSystem::RaycastAt(Vec2 screen) {
  if (!World::HasCurrent()) return nullptr;
  const World* world = &World::Current();
  // Kept between frames so routing the pointer allocates nothing.
  static std::vector<Canvas*> canvases;
  canvases.clear();
  for (Canvas* c : Canvas::Live())
    if (c->gameObject()->world() == world && Live(c) && !HasCanvasAbove(c->gameObject()))
      canvases.push_back(c);
  // Lowest first in drawing order; the walk goes from the top down.
  // A stable insertion sort: a handful of canvases, and no buffer to allocate.
  for (size_t i = 1; i < canvases.size(); ++i)
    for (size_t j = i; j > 0 && canvases[j]->sortingOrder < canvases[j - 1]->sortingOrder; --j)
      std::swap(canvases[j], canvases[j - 1]);
  for (size_t i = canvases.size(); i-- > 0;) {
    const SceneObject* root = canvases[i]->gameObject();
    // A group above the canvas still governs it.
    bool hidden = false;
    for (const SceneObject* p = root->parent(); p && !hidden; p = p->parent())
      hidden = BlocksOwnSubtree(p);
    if (hidden) continue;
    if (Graphic* hit = TopmostIn(root, screen)) return hit;
  }
  return nullptr;
}

void EventSystem::Process() {
  // A pointer that reported nothing keeps the last frame's answer: the walk over the whole
  // interface is the costliest part of a frame the player only watches. Any pointer event
  // walks, so what appeared under a still pointer is found when it is touched.
  const Vec2 at = Input::mousePosition();
  const World* world = World::HasCurrent() ? &World::Current() : nullptr;
  const bool lost = g.overUI && !g.hovered;
  if (!Input::PointerEventThisFrame() && !lost && g.routed && g.routedWorld == world &&
      at == g.routedAt)
    return;
  g.routed = true;
  g.routedAt = at;
  g.routedWorld = world;
  Graphic* hit = RaycastAt(at);
  g.hovered = hit;
  g.overUI = hit != nullptr;
  Button* under = ButtonOf(hit);
  if (Input::GetMouseButtonDown()) {
    if (Button* old = g.pressed.get()) old->pressed = false;
    g.pressed = nullptr;
    if (under && under->IsInteractable()) {
      under->pressed = true;
      g.pressed = under;
    }
  } else if (Input::GetMouseButtonUp()) {
    Button* was = g.pressed.get();
    g.pressed = nullptr;
    if (was) {
      was->pressed = false;
      // Releasing anywhere but over the pressed button cancels the click.
      if (was == under && was->IsInteractable()) was->onClick.Invoke();
    }
  }
}

bool EventSystem::IsPointerOverUI() {
  return g.overUI;
}

Graphic* EventSystem::hovered() {
  return g.hovered.get();
}

Button* EventSystem::pressedButton() {
  return g.pressed.get();
}

void EventSystem::Reset() {
  if (Button* b = g.pressed.get()) b->pressed = false;
  g = State{};
}

}  // namespace cascade
