/*
 * Slides the tutorial hand along the hinted move, over and over, while the overlay is shown.
 * Enabling takes the piece and direction from the move finder, marks the piece as usable and
 * starts the animation; disabling undoes the marks and drops the piece, which also ends the
 * animation loop.
 */
#include "tutorials/HandTutorial.h"

#include <algorithm>
#include <cmath>

#include "core/LevelManager.h"
#include "items/Item.h"
#include "matching/AI.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "tutorials/TutorialManager.h"

namespace cascade {

void HandTutorial::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadComponent(r, "tutorialManager", tutorialManager);
}

void HandTutorial::OnEnable() {
  AI* ai = AI::THIS;
  tipItem = ai ? ai->TipItem() : nullptr;
  vDirection = ai ? ai->vDirection : Vec3{};
  // With no hinted piece nothing could be touched: the tutorial then only shows, and any touch
  // ends it.
  if (Item* tip = tipItem.get()) {
    tip->tutorialUsableItem = true;
    if (LevelManager* lm = LevelManager::THIS) lm->tutorialTime = true;
  }
  StartCoroutine(Animate(Ref<HandTutorial>(this)));
}

void HandTutorial::OnDisable() {
  if (Item* tip = tipItem.get()) tip->tutorialUsableItem = false;
  tipItem.reset();
  if (LevelManager* lm = LevelManager::THIS) lm->tutorialTime = false;
}

Routine HandTutorial::Animate(Ref<HandTutorial> self) {
  for (;;) {
    if (!self || !self->tipItem) co_return;
    // Read anew on each pass, so the slide starts from where the piece is now.
    const Vec3 start = self->tipItem->transform().position() + kFingerOffset;
    const Vec3 end = start + self->vDirection;
    const float dx = end.x - start.x, dy = end.y - start.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const double startTime = Time::time;
    self->transform().SetPosition(start);
    float fraction = 0;
    while (fraction < 1) {
      // At speed 1, a move of one unit is a quarter done after 0.25 seconds. A zero distance
      // counts as finished, which avoids dividing by zero.
      fraction = distance > 0
                     ? std::clamp(static_cast<float>(Time::time - startTime) * kSpeed / distance,
                                  0.0f, 1.0f)
                     : 1.0f;
      self->transform().SetPosition(start + (end - start) * fraction);
      co_await WaitForFixedUpdate{};
      // The component may have been destroyed during the wait.
      if (!self) co_return;
    }
    co_await WaitForFixedUpdate{};
  }
}

}  // namespace cascade
