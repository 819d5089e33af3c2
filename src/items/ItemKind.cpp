/*
 * Supplies the defaults that piece kinds share: template settings restored on reuse, plain
 * removal, draw order and the lookup of the board.
 */
#include "items/ItemKind.h"

#include <algorithm>

#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"

namespace cascade {

void ItemKind::Read(RecordReader& r, TemplateContext& ctx) {
  Item::Read(r, ctx);
  r.Read("ActivateByExplosion", ActivateByExplosion);
  r.Read("StaticOnStart", StaticOnStart);
  // Kept aside so that OnTakenFromPool can undo whatever the previous use did to the flag.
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
  // Renumbers the sprites without changing how they stack: orders 3, 7, 7 with a start of 10
  // become 10, 11, 12. The stable sort keeps ties in their listed sequence.
  std::stable_sort(renderers.begin(), renderers.end(),
                   [](const SpriteRenderer* a, const SpriteRenderer* b) {
                     return a->sortingOrder < b->sortingOrder;
                   });
  for (SpriteRenderer* r : renderers) r->sortingOrder = order++;
}

// The piece's own field wins, then its square's, then the current level's; null without a level
// manager.
FieldBoard* ItemKind::PlayField() const {
  if (FieldBoard* f = field.get()) return f;
  if (const Square* sq = square.get(); sq && sq->field) return sq->field.get();
  return LevelManager::THIS ? LevelManager::THIS->Field() : nullptr;
}

Item* ItemKind::GetParentItem() {
  return gameObject() ? gameObject()->GetComponentInParent<Item>() : nullptr;
}

}  // namespace cascade
