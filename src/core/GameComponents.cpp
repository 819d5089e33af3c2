/*
 * Gathers component registration into one call: the engine's types, then the board, core, item and
 * target groups through their own functions, with a few types registered directly in between. A
 * new component has to join one of these before templates can name it.
 */
#include "core/GameComponents.h"

#include "board/BoardComponents.h"
#include "core/CoreComponents.h"
#include "core/WinTrail.h"
#include "gui/HeadsUpStrip.h"
#include "gui/LevelEndBanner.h"
#include "gui/ScreenCounter.h"
#include "items/DestroyingPipeline.h"
#include "items/Item.h"
#include "items/ItemComponents.h"
#include "platform/Template.h"
#include "targets/TargetComponents.h"

namespace cascade {

void RegisterGameComponents() {
  Templates::RegisterEngineComponents();
  RegisterBoardComponents();
  RegisterCoreComponents();
  RegisterItemComponents();
  Templates::Register<DestroyingPipeline>("DestroyingPipeline");
  Templates::Register<WinTrail>("WinTrail");
  RegisterTargetComponents();
  Templates::Register<HeadsUpStrip>("HeadsUpStrip");
  Templates::Register<ScreenCounter>("ScreenCounter");
  Templates::Register<LevelEndBanner>("LevelEndBanner");
}

}  // namespace cascade
