/*
 * Attaching twice yields the same marker, and destruction raises one static event carrying the
 * owner, so a single subscription hears the markers of all objects.
 */
#include "targets/TargetComponent.h"

#include "platform/Application.h"
#include "platform/SceneObject.h"

namespace cascade {

void TargetComponent::OnDestroy() {
  if (!Application::QuitRequested() && gameObject()) OnDestroyEvent(gameObject());
}

TargetComponent* TargetComponent::Attach(SceneObject& obj) {
  if (auto* marker = obj.GetComponent<TargetComponent>()) return marker;
  return obj.AddComponent<TargetComponent>();
}

}  // namespace cascade
