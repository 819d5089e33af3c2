/*
 * Binds each session component type to the string by which templates refer to it. The string is
 * independent of the C++ class name, so renaming a class leaves templates working while changing a
 * string breaks those that use it.
 */
#include "core/CoreComponents.h"

#include "core/LevelManager.h"
#include "core/OrientationGameCameraHandle.h"
#include "core/RestartLevel.h"
#include "core/stand-ins/BoostIcon.h"
#include "core/stand-ins/MapCamera.h"
#include "core/stand-ins/TutorialManager.h"
#include "platform/Template.h"

namespace cascade {

void RegisterCoreComponents() {
  Templates::Register<LevelManager>("LevelManager");
  Templates::Register<RestartLevel>("RestartLevel");
  Templates::Register<OrientationGameCameraHandle>("OrientationGameCameraHandle");
  // Stand-ins until their own work registers them.
  Templates::Register<BoostIcon>("BoostIcon");
  Templates::Register<MapCamera>("MapCamera");
  Templates::Register<TutorialManager>("TutorialManager");
}

}  // namespace cascade
