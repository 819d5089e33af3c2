/*
 * Hands a package's destruction to its ItemDestroyAnimation, or straight to DestroyBehaviour when
 * it has none, and settles swaps. Check lets a multicolour, striped or marmalade partner lead with
 * the pieces exchanged, while two packages are each destroyed through their own kind.
 */
#include "items/ItemPackage.h"

#include "board/Square.h"
#include "core/GameBlocker.h"
#include "items/ItemDestroyAnimation.h"
#include "platform/Animator.h"
#include "platform/SceneObject.h"

namespace cascade {

void ItemPackage::OnActivatedAnimator() {
  if (Animator* a = anim.get()) a->SetBool("package_idle", true);
}

// A started animation counts as running even when the base class reports nothing.
bool ItemPackage::DestructionRunning() const {
  const auto* seq = gameObject() ? gameObject()->GetComponent<ItemDestroyAnimation>() : nullptr;
  return ItemKind::DestructionRunning() || (seq && seq->started);
}

void ItemPackage::Destroy(Item* item1, Item*) {
  Item* piece = item1 ? item1 : this;
  Square* sq = piece->square.get();
  // The wire block absorbs the hit, and StopDestroy is called on the piece, which does not
  // explode.
  if (sq && sq->type == SquareTypes::WireBlock) {
    sq->DestroyBlock(false);
    piece->StopDestroy();
    return;
  }
  SceneObject* obj = piece->gameObject();
  if (!obj) return;
  obj->AddComponent<GameBlocker>();
  piece->destroying = true;
  if (auto* seq = obj->GetComponent<ItemDestroyAnimation>())
    seq->DestroyPackage(piece);
  else
    piece->DestroyBehaviour();
}

void ItemPackage::Check(Item* item1, Item* item2) {
  if (!item1 || !item2) return;
  if (item2->currentType == ItemsTypes::MULTICOLOR) item2->Check(item2, item1);
  if (IsStriped(item2->currentType)) item2->Check(item2, item1);
  if (item2->currentType == ItemsTypes::MARMALADE) item2->Check(item2, item1);
  // Each package receives the other as its partner.
  if (item1->currentType == ItemsTypes::PACKAGE && item2->currentType == ItemsTypes::PACKAGE) {
    if (IItemInterface* k1 = item1->GetTopItemInterface()) k1->Destroy(item1, item2);
    if (IItemInterface* k2 = item2->GetTopItemInterface()) k2->Destroy(item2, item1);
  }
}

}  // namespace cascade
