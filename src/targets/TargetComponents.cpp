/*
 * Ties four component types to the string keys that templates use for them, so renaming a key
 * breaks templates still written with the old one.
 */
#include "targets/TargetComponents.h"

#include "platform/Template.h"
#include "targets/AnimateItems.h"
#include "targets/TargetComponent.h"
#include "targets/TargetGUI.h"

namespace cascade {

void RegisterTargetComponents() {
  Templates::Register<TargetComponent>("TargetComponent");
  Templates::Register<AnimateItems>("AnimateItems");
  Templates::Register<TargetGUI>("TargetGUI");
  Templates::Register<TargetGUIGroup>("TargetGUIGroup");
}

}  // namespace cascade
