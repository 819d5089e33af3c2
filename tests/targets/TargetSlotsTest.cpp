// The slot of the target panel a collected piece flies to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/Transform.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "targets/TargetGUI.h"

namespace cascade {
namespace {

// Gives each slot its own position, which is how the test tells the slots apart: the lookup
// returns a position, not a slot.
TargetGUI* Slot(World& world, const std::shared_ptr<Sprite>& sprite, Vec3 at, bool active = true) {
  SceneObject* o = world.CreateObject("Slot");
  o->transform().localPosition = at;
  auto* image = o->AddComponent<UIImage>();
  image->sprite = sprite;
  auto* slot = o->AddComponent<TargetGUI>();
  slot->image = image;
  o->SetActive(active);
  return slot;
}

TEST(TargetSlots, TheFirstActiveSlotShowingTheSpriteElseTheFirstSlotOfTheCurrentWorld) {
  const auto red = Sprites::Register("slot_test_red", Image(2, 2), 1);
  const auto blue = Sprites::Register("slot_test_blue", Image(2, 2), 1);
  World older;
  Slot(older, red, {9, 9, 0});
  {
    // Made after older, so it is the current world while it lives. It has no slots, and the answer
    // is the zero position rather than older's (9, 9).
    World current;
    EXPECT_EQ(TargetGUI::GetTargetGUIPosition("slot_test_red"), (Vec2{0, 0}))
        << "an older world's slots are not the current world's";
  }
  World current;
  // The order of creation matters. The inactive blue slot is made first and so becomes the
  // fallback, the inactive red at 2 must be passed over, and of the two active reds the earlier
  // one, at 3, wins.
  Slot(current, blue, {1, 0, 0}, false);
  Slot(current, red, {2, 0, 0}, false);
  Slot(current, red, {3, 0, 0});
  Slot(current, red, {4, 0, 0});
  EXPECT_EQ(TargetGUI::GetTargetGUIPosition("slot_test_red"), (Vec2{3, 0}));
  EXPECT_EQ(TargetGUI::GetTargetGUIPosition("slot_test_blue"), (Vec2{1, 0}))
      << "no active slot shows it: the first slot made, active or not";
  EXPECT_EQ(TargetGUI::GetTargetGUIPosition("none"), (Vec2{1, 0}));
}

}  // namespace
}  // namespace cascade
