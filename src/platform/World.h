#pragma once
// The world: every scene object, the frame loop and its order, deferred destroys, scenes.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/SlotBits.h"

namespace cascade {

/// Points of the frame at which engine services run (see World::Frame for the order).
enum class FramePhase {
  FixedStep,  ///< once per fixed step, after FixedUpdate (physics bodies)
  Input,      ///< once per frame, before Update (input edges, web answers)
  Tweens,     ///< after LateUpdate
  Draw,       ///< after tweens (the front end draws here)
  /// Run by a front end just before it reads the scene for a picture: work whose only effect
  /// is what a picture shows waits here, so frames nobody draws (headless play) skip it.
  BeforeDraw,
};
constexpr size_t kFramePhaseCount = static_cast<size_t>(FramePhase::BeforeDraw) + 1;

/// Owns the scene and runs frames. One world is current at a time (World::Current()); the
/// game's static helpers reach it through that.
///
/// One frame, in order: fixed steps (scaled time accumulated, `Time::fixedDeltaTime` each) with
/// FixedUpdate, FixedStep hooks and routines waiting for a fixed step -> Input hooks -> Start of
/// new components, Update -> routines waiting on frames, seconds, conditions or routines ->
/// LateUpdate -> Tweens hooks -> Draw hooks -> end-of-frame routines -> deferred destroys and a
/// requested scene load.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool HasCurrent();

  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Destroys at the end of this frame (or after `delay` scaled seconds).
  void Destroy(SceneObject* obj, float delay = 0);
  void Destroy(Component* c);
  void DontDestroyOnLoad(SceneObject* obj);
  /// Destroys everything now (used when the world itself goes away).
  void DestroyAll();

  /// Runs one frame of `dt` real seconds.
  void Frame(double dt);
  /// Runs frames of `dt` until `seconds` of real time have passed.
  void Step(double seconds, double dt = 1.0 / 60);
  /// Runs frames until `done()` or `maxSeconds` passed; returns whether `done()` held.
  bool StepUntil(const std::function<bool()>& done, double maxSeconds, double dt = 1.0 / 60);

  using HookId = unsigned long;
  /// Adds a hook; a service that must run once per world passes a `key` and checks HasHook.
  HookId AddHook(FramePhase phase, std::function<void()> fn, const void* key = nullptr);
  void RemoveHook(HookId id);
  bool HasHook(const void* key) const;
  /// What a front end calls before it reads the scene to draw it: the BeforeDraw hooks.
  void PrepareDraw() { RunHooks(FramePhase::BeforeDraw); }

  /// An active object by name, or by path from a root ("Canvas/Menu").
  SceneObject* Find(std::string_view nameOrPath) const;
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (auto* t = c ? c->template As<T>() : nullptr)
        if (includeInactive || c->isActiveAndEnabled()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto* t = c ? c->template As<T>() : nullptr)
        if (includeInactive || c->isActiveAndEnabled()) out.push_back(t);
    return out;
  }

  Scheduler& scheduler() { return scheduler_; }

  /// Scenes: a loader builds the named scene; LoadScene takes effect at the end of the frame,
  /// destroying every root that was not kept with DontDestroyOnLoad.
  using SceneLoader = std::function<bool(World&, const std::string& name)>;
  void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  void LoadScene(std::string name);
  /// Loads a scene now (at start-up, outside a frame). Returns the loader's answer.
  bool LoadSceneNow(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class detail::ObjectName;
  /// Keeps count of the objects by name, in a few counters a name shares with others: a name
  /// whose counters are empty belongs to no object, so looking for it walks nothing.
  void CountName(std::string_view name, int delta);
  bool MayHaveName(std::string_view name) const;
  void Register(Component* c);
  void Unregister(Component* c);
  void QueueStart(Component* c);
  /// Keeps the hook lists' flags in step with a component's live, started, idle and destroying
  /// state.
  void NoteReady(Component* c);
  void RunHooks(FramePhase phase);
  void SweepHooks();
  static SceneObject* FindActive(SceneObject* o, std::string_view name);
  void ProcessDestroys();
  void DestroyNow(SceneObject* obj);
  void ForEachLive(int list, void (Component::*hook)());
  /// Squeezes the holes out of the component lists once there are enough of them (`all`: any).
  void Compact(bool all = false);

  std::vector<std::unique_ptr<SceneObject>> roots_;
  static constexpr size_t kNameCounters = 4096;
  std::array<uint32_t, kNameCounters> nameCounts_{};
  std::vector<Component*> components_;  // creation order; nulled on removal, compacted later
  // The components that define Update, FixedUpdate and LateUpdate (detail::HookBits order),
  // each in creation order like components_.
  std::vector<Component*> hookLists_[3];
  // Per entry: live, started, not idle and not being destroyed (see NoteReady). Packed: most
  // are clear (pooled components wait by the hundred), and a pass visits only the set ones.
  detail::SlotBits hookReady_[3];
  // Components waiting for Start, in the order they first became live. One that is not live
  // when its turn comes is set aside (it keeps its place in that order) rather than looked at
  // again every frame: pooled objects wait inactive by the hundred.
  std::vector<Component*> pendingStart_;
  uint64_t nextStartOrder_ = 0;
  size_t startAt_ = SIZE_MAX;  // the entry being started while the Start pass runs
  size_t startEnd_ = 0;        // end of the entries that pass began with`
  std::vector<Ref<SceneObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  struct Delayed {
    Ref<SceneObject> obj;
    double at;
  };
  std::vector<Delayed> delayedDestroy_;
  struct Hook {
    HookId id;
    std::function<void()> fn;
    const void* key;
    bool removed = false;
  };
  // One list a phase, in the order they were added; boxed, so a hook that adds hooks does not
  // move the one running; removal waits until no phase is running.
  std::array<std::vector<std::unique_ptr<Hook>>, kFramePhaseCount> hooks_;
  int runningHooks_ = 0;
  bool hooksRemoved_ = false;
  HookId nextHook_ = 0;
  Scheduler scheduler_;
  double fixedAccumulator_ = 0;
  size_t holes_ = 0;  // nulled entries of components_ (the hook lists hold no more than these)
  static constexpr size_t kMinHoles = 256;
  SceneLoader sceneLoader_;
  std::string pendingScene_;
  std::string activeScene_;
};

/// Destroys an object (or component) at the end of the frame in the current world.
void Destroy(SceneObject* obj, float delay = 0);
void Destroy(Component* c);

}  // namespace cascade
