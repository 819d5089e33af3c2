/*
 * Queues groups of pieces and works them off from one endless coroutine. DestroyItems just appends
 * a bunch; DestroyingPipelineCor reports its squares to the targets, hits its pieces between the
 * optional waits, removes the bunch and then calls back. Progress is kept in the bunch, not in the
 * coroutine, so OnEnable can start a new coroutine after a switch-off and carry on from there.
 */
#include "items/DestroyingPipeline.h"

#include <algorithm>
#include <utility>

#include "core/LevelManager.h"
#include "items/Item.h"
#include "platform/Animator.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "targets/Target.h"

namespace cascade {

void DestroyingPipeline::Start() {
  if (!THIS) {
    THIS = this;
  } else if (THIS != this) {
    Destroy(gameObject());
  }
  started_ = true;
  routine_ = StartCoroutine(DestroyingPipelineCor());
}

void DestroyingPipeline::OnEnable() {
  // Routines stop while the object is switched off; the queue must keep moving afterwards.
  if (started_ && !routine_.IsRunning()) routine_ = StartCoroutine(DestroyingPipelineCor());
}

void DestroyingPipeline::OnDestroy() {
  // A duplicate being removed must not clear the registration of the instance in use.
  if (THIS == this) THIS = nullptr;
}

void DestroyingPipeline::DestroyItems(const std::vector<Item*>& items, Delays delays,
                                      std::function<void()> callback) {
  const LevelManager* session = LevelManager::THIS;
  const bool log = session && session->DebugSettings.DestroyLog;
  auto bunch = std::make_shared<DestroyBunch>();
  bunch->items.reserve(items.size());
  for (Item* item : items) {
    if (log) LevelManager::Report("Add to pipeline " + (item ? item->name() : "(none)"));
    bunch->items.emplace_back(item);
  }
  bunch->callback = std::move(callback);
  bunch->delays = std::move(delays);
  pipeline.push_back(std::move(bunch));
}

Routine DestroyingPipeline::DestroyingPipelineCor() {
  for (;;) {
    // A handled group leaves the queue while the position still advances, so the group that
    // moves up into its place waits for the next pass.
    for (size_t i = 0; i < pipeline.size(); ++i) {
      // With A, B and C queued and no newcomers, this pass handles A and C, and B follows on the
      // next. Seven groups reach this test at i = 3 with four left, which gives WOW.
      if (i == pipeline.size() - 1)
        addCharReaction(pipeline.size() < kWowQueueLength ? OKEY_HAND : WOW);
      // This shared copy keeps the bunch, and the delays reference into it, alive through Remove
      // and the callback.
      std::shared_ptr<DestroyBunch> bunch = pipeline[i];
      const Delays& delays = bunch->delays;

      if (!bunch->reported) {
        bunch->reported = true;
        if (!bunch->items.empty()) {
          std::vector<Square*> squares;
          squares.reserve(bunch->items.size());
          for (const Ref<Item>& item : bunch->items)
            if (Square* sq = item ? item->square.get() : nullptr) squares.push_back(sq);
          Target::CheckSquares(squares);
        }
      }
      if (!bunch->beforeDone) {
        if (delays.before) co_await WaitWhile(delays.before.Instance());
        bunch->beforeDone = true;
      }
      // The index moves on before the hit, so a restarted routine does not hit the same entry
      // again.
      while (bunch->next < bunch->items.size()) {
        if (delays.beforeevery) co_await WaitWhile(delays.beforeevery.Fresh());
        // Re-read after the wait: the piece may be gone by now.
        Item* item = bunch->items[bunch->next++].get();
        if (item) item->DestroyItem(true, true, nullptr, false);
        if (delays.afterevery) co_await WaitWhile(delays.afterevery.Fresh());
      }
      if (delays.after) co_await WaitWhile(delays.after.Instance());

      // Removed before the callback, so a callback that queues more work finds this group gone and
      // a restart cannot call back twice.
      Remove(bunch.get());
      if (bunch->callback) bunch->callback();
    }
    // With an empty queue this is the one pause in the loop; without it the routine would never
    // give control back.
    co_await WaitForFixedUpdate{};
  }
}

void DestroyingPipeline::Remove(const DestroyBunch* bunch) {
  auto it =
      std::find_if(pipeline.begin(), pipeline.end(),
                   [bunch](const std::shared_ptr<DestroyBunch>& b) { return b.get() == bunch; });
  if (it != pipeline.end()) pipeline.erase(it);
}

void DestroyingPipeline::addCharReaction(const std::string& anim) {
  if (!pimScript && FindMascot) pimScript = FindMascot();
  Animator* mascot = pimScript.get();
  if (!mascot) return;
  if (anim == OKEY_HAND || anim == WOW) mascot->SetBool(anim, true);
}

}  // namespace cascade
