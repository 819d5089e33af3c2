#include "core/GameComponents.h"

#include "board/BoardComponents.h"
#include "core/CoreComponents.h"
#include "platform/Template.h"

namespace cascade {

void RegisterGameComponents() {
  Templates::RegisterEngineComponents();
  RegisterBoardComponents();
  RegisterCoreComponents();
}

}  // namespace cascade
