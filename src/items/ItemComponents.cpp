/*
 * Ties each component class to the string key that templates use for it, then hooks the pre-win
 * bonus count to level loading. The keys repeat the class names exactly, including the lower-case
 * first letter of itemTimeBomb.
 */
#include "items/ItemComponents.h"

#include "core/LevelManager.h"
#include "items/FireworkSplash.h"
#include "items/IColorableComponent.h"
#include "items/ItemBehaviour.h"
#include "items/ItemIngredient.h"
#include "items/ItemMarmalade.h"
#include "items/ItemMulticolor.h"
#include "items/ItemPackage.h"
#include "items/ItemSimple.h"
#include "items/ItemSpiral.h"
#include "items/ItemStriped.h"
#include "items/NestedColor.h"
#include "items/PopupScore.h"
#include "items/itemTimeBomb.h"
#include "platform/Template.h"

namespace cascade {

void RegisterItemComponents() {
  Templates::Register<ItemSimple>("ItemSimple");
  Templates::Register<ItemStriped>("ItemStriped");
  Templates::Register<ItemPackage>("ItemPackage");
  Templates::Register<ItemMulticolor>("ItemMulticolor");
  Templates::Register<ItemMarmalade>("ItemMarmalade");
  Templates::Register<ItemIngredient>("ItemIngredient");
  Templates::Register<ItemSpiral>("ItemSpiral");
  Templates::Register<itemTimeBomb>("itemTimeBomb");
  Templates::Register<IColorableComponent>("IColorableComponent");
  Templates::Register<NestedColor>("NestedColor");
  Templates::Register<FireworkSplash>("FireworkSplash");
  Templates::Register<PopupScore>("PopupScore");
  // Once per run, however often registration runs.
  static const void* const owner = &ItemBehaviour::finishBonusCounter;
  // The counter's address serves as the owner key and is the same on each call. Dropping that
  // owner's handler before subscribing leaves one reset per level load, where a second
  // registration would otherwise add another.
  LevelManager::OnLevelLoaded.UnsubscribeOwner(owner);
  LevelManager::OnLevelLoaded.Subscribe([] { ItemBehaviour::finishBonusCounter = 0; }, owner);
}

}  // namespace cascade
