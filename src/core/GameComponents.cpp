#include "core/GameComponents.h"

#include "board/BoardComponents.h"
#include "core/CoreComponents.h"
#include "gui/HeadsUpStrip.h"
#include "platform/Template.h"

namespace cascade {

void RegisterGameComponents() {
  Templates::RegisterEngineComponents();
  RegisterBoardComponents();
  RegisterCoreComponents();
  Templates::Register<HeadsUpStrip>("HeadsUpStrip");
}

}  // namespace cascade
