#pragma once
// The queue through which groups of pieces are destroyed one after another.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/Delays.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class Animator;
class Item;
class Square;

/// One queued request: the pieces to destroy (in the caller's order, duplicates kept), the
/// waits around them and the callback that tells the caller its group is done.
struct DestroyBunch {
  std::vector<Ref<Item>> items;
  std::function<void()> callback;
  cascade::Delays delays;

  // Progress, so that a pass that was cut short (the component was switched off) goes on where
  // it stopped instead of starting the group again.
  bool reported = false;  ///< the targets were given the squares
  bool beforeDone = false;
  size_t next = 0;  ///< the next piece to destroy
};

/// The one destroying pipeline of the game scene, reached as `THIS`. Callers hand it whole
/// groups (`DestroyItems`); one long-running routine works through the queue, destroys each
/// piece with score and particles, honours the group's waits and then runs its callback. The
/// game-screen mascot reacts as the queue drains.
class DestroyingPipeline : public Component {
 public:
  /// Mascot animator flags.
  static constexpr const char* OKEY_HAND = "okey_hand";
  static constexpr const char* WOW = "wow";
  /// From this many queued groups on, the mascot shows the wow pose.
  static constexpr size_t kWowQueueLength = 4;

  static inline DestroyingPipeline* THIS = nullptr;

  std::vector<std::shared_ptr<DestroyBunch>> pipeline;  ///< oldest first
  Ref<Animator> pimScript;  ///< the game-screen mascot's animator, looked up on first use

  /// Where the mascot is found (the menu registry's game-screen mascot); none while unset.
  static inline std::function<Animator*()> FindMascot;

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  /// Queues `items` (copied) with `delays`; `callback`, if any, runs once when they are done.
  /// Returns at once.
  void DestroyItems(const std::vector<Item*>& items, Delays delays = {},
                    std::function<void()> callback = nullptr);
  /// Works through the queue for the life of the component (see the class comment).
  Routine DestroyingPipelineCor();
  /// Sets the mascot flag `anim` (`OKEY_HAND` or `WOW`; anything else does nothing).
  void addCharReaction(const std::string& anim);

 private:
  void Remove(const DestroyBunch* bunch);

  bool started_ = false;
  Coroutine routine_;
};

}  // namespace cascade
