/*
 * Borrows the shared popup mascot whenever the overlay is enabled: moves it under the holder,
 * resets its pose and sets the loading flag.
 */
#include "menus/LoadingOverlay.h"

#include "menus/AnimationEventManager.h"
#include "menus/PimScript.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"

namespace cascade {

void LoadingOverlay::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadObject(r, "holder", holder);
}

void LoadingOverlay::OnEnable() {
  PimScript* pim = AnimationEventManager::Pim();
  if (!pim) return;
  SceneObject* obj = pim->gameObject();
  obj->SetParent(holder ? holder.get() : gameObject(), false);
  obj->transform().localPosition = {0, 0, 0};
  const float s = AnimationEventManager::charScale;
  obj->transform().localScale = {s, s, 1};
  // Must run before startLoading, since it switches the loading flag off along with the flags of
  // an earlier pose.
  pim->clearAllItems();
  obj->SetActive(true);
  pim->startLoading();
}

}  // namespace cascade
