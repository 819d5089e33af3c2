#include "items/ItemKind.h"

#include <algorithm>

#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"

namespace cascade {

void ItemKind::Read(RecordReader& r, TemplateContext& ctx) {
  Item::Read(r, ctx);
  r.Read("ActivateByExplosion", ActivateByExplosion);
  r.Read("StaticOnStart", StaticOnStart);
  templateActivateByExplosion_ = ActivateByExplosion;
}

void ItemKind::OnTakenFromPool() {
  Item::OnTakenFromPool();
  ActivateByExplosion = templateActivateByExplosion_;
}

void ItemKind::Destroy(Item* item1, Item*) {
  (item1 ? item1 : this)->DestroyBehaviour();
}

void ItemKind::SetOrder(int order) {
  std::vector<SpriteRenderer*> renderers = GetSpriteRenderers();
  std::stable_sort(renderers.begin(), renderers.end(),
                   [](const SpriteRenderer* a, const SpriteRenderer* b) {
                     return a->sortingOrder < b->sortingOrder;
                   });
  for (SpriteRenderer* r : renderers) r->sortingOrder = order++;
}

Item* ItemKind::GetParentItem() {
  return gameObject() ? gameObject()->GetComponentInParent<Item>() : nullptr;
}

}  // namespace cascade
