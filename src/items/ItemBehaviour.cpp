/*
 * Starts removal as a coroutine owned by the piece itself, whichever component on the object asks
 * for it.
 */
#include "items/ItemBehaviour.h"

#include "items/Item.h"
#include "platform/SceneObject.h"

namespace cascade {

void ItemBehaviour::DestroyBehaviour() {
  SceneObject* obj = gameObject();
  if (!obj || !obj->activeInHierarchy()) return;
  if (Item* item = obj->GetComponent<Item>()) item->StartCoroutine(item->RemovalRoutine());
}

}  // namespace cascade
