#include "core/GameComponents.h"

#include "board/BoardComponents.h"
#include "core/CoreComponents.h"
#include "gui/HeadsUpStrip.h"
#include "items/Item.h"
#include "items/ItemComponents.h"
#include "platform/Template.h"
#include "targets/BoardTargetCount.h"

namespace cascade {

void RegisterGameComponents() {
  Templates::RegisterEngineComponents();
  RegisterBoardComponents();
  RegisterCoreComponents();
  RegisterItemComponents();
  Item::InstallFalling();
  InstallBoardTargetCount();  // squares hand pieces down the flow by real falls
  Templates::Register<HeadsUpStrip>("HeadsUpStrip");
}

}  // namespace cascade
