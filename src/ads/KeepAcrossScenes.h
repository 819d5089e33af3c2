#pragma once
// Ad objects live for the whole run, through every scene load.
#include "platform/SceneObject.h"
#include "platform/World.h"

namespace cascade {

/// Makes `obj` a root kept through scene loads. A kept root takes its whole tree along, so an
/// object authored inside a template leaves its parent first. Not during Awake: the template
/// is still waking the siblings.
inline void KeepAcrossScenes(SceneObject* obj) {
  if (!obj) return;
  if (obj->parent()) obj->SetParent(nullptr);
  World::Current().DontDestroyOnLoad(obj);
}

}  // namespace cascade
