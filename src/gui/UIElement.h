#pragma once
// Screen elements built in code by the game screen's components.
#include <string>

#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {

/// A child of `parent` with a screen rectangle of `size` centred at `centre` (parent's frame).
inline SceneObject* UIElement(SceneObject* parent, const std::string& name, Vec2 centre,
                              Vec2 size) {
  SceneObject* o = World::Current().CreateObject(name, parent);
  o->transform().localPosition = centre;
  o->AddComponent<RectTransform>()->size = size;
  return o;
}

}  // namespace cascade
