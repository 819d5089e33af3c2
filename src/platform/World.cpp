/*
 * Owns a tree of scene objects, carries their components from Start to OnDestroy and advances the
 * global clock. Components are also listed here by plain pointer; a removed one leaves a null that
 * Compact squeezes out later, so indices hold still during a walk. Frame fixes the order: fixed
 * steps, input hooks, pending starts, Update, scheduler, LateUpdate, tween and draw hooks, then
 * removals and a scene change. Destroy only marks and queues, so objects destroyed in mid-frame
 * last until the frame's end.
 */
#include "platform/World.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/Time.h"

namespace cascade {
namespace {
/// The live worlds, newest last: the newest is the current one, whatever order they end in.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
// Slack for rounding in summed times, so a step or a delayed destroy that falls short by a hair is
// not put off by a frame.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

World::World() {
  LiveWorlds().push_back(this);
  Time::Reset();
}

// Objects go first, while the scheduler still works and this world is still listed, since their
// OnDestroy may use both.
World::~World() {
  DestroyAll();
  scheduler_.StopEverything();
  auto& worlds = LiveWorlds();
  worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
}

// Needs a live world; ask HasCurrent() first when there may be none.
World& World::Current() {
  return *LiveWorlds().back();
}
bool World::HasCurrent() {
  return !LiveWorlds().empty();
}

// The parent, or the world for a root, owns the object; the returned pointer does not. A child of
// an inactive parent starts out inactive.
SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(this, std::move(name));
  SceneObject* raw = obj.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    roots_.push_back(std::move(obj));
  }
  raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  return raw;
}

// Each hook has a pointer list and a parallel set of ready flags, which must grow together. Frame
// walks list 0 for Update, 1 for FixedUpdate and 2 for LateUpdate. The stored slots let Unregister
// and NoteReady find the component without a search.
void World::Register(Component* c) {
  c->worldSlot_ = static_cast<uint32_t>(components_.size());
  components_.push_back(c);
  for (int h = 0; h < 3; ++h)
    if (c->hooks_ & (1 << h)) {
      c->hookSlots_[h] = static_cast<uint32_t>(hookLists_[h].size());
      hookLists_[h].push_back(c);
      hookReady_[h].push_back(c->live_ && c->started_ && !c->IsDestroying() && !c->idle_);
    }
}

// Writes null instead of erasing, which would shift the slots of others and upset a walk in
// progress. Each slot is checked to hold this very component before it is cleared.
void World::Unregister(Component* c) {
  if (c->worldSlot_ < components_.size() && components_[c->worldSlot_] == c) {
    components_[c->worldSlot_] = nullptr;
    ++holes_;
  }
  for (int h = 0; h < 3; ++h) {
    auto& list = hookLists_[h];
    if (c->hookSlots_[h] < list.size() && list[c->hookSlots_[h]] == c) {
      list[c->hookSlots_[h]] = nullptr;
      hookReady_[h].set(c->hookSlots_[h], false);
    }
  }
  if (c->startQueued_)
    std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
  else if (startAt_ < pendingStart_.size() && pendingStart_[startAt_] == c)
    pendingStart_[startAt_] = nullptr;  // gone during its own Start
}

void World::QueueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  // The first time, a component gets a number that it keeps for good, and joins the end of the
  // queue.
  if (c->startOrder_ == 0) {
    c->startOrder_ = ++nextStartOrder_;
    pendingStart_.push_back(c);
    return;
  }
  // Back from waiting aside: it starts where it first queued, unless the Start pass running
  // now is past that place, in which case it goes last, as a late arrival.
  const bool passing = startAt_ != SIZE_MAX;
  // The place has been passed if the pass is among the late arrivals, if the component starting
  // now has just gone, or if that one has a higher number.
  if (passing && (startAt_ >= startEnd_ || !pendingStart_[startAt_] ||
                  c->startOrder_ < pendingStart_[startAt_]->startOrder_)) {
    pendingStart_.push_back(c);
    return;
  }
  // Finds the place by number and steps over nulls: with 1, 4 and 6 waiting, 3 goes in before 4.
  size_t at = passing ? startAt_ + 1 : 0;
  const size_t end = passing ? startEnd_ : pendingStart_.size();
  while (at < end && (!pendingStart_[at] || pendingStart_[at]->startOrder_ < c->startOrder_)) ++at;
  pendingStart_.insert(pendingStart_.begin() + static_cast<long>(at), c);
  // The insertion pushed the last of the regular entries along by one. The appends above leave
  // startEnd_ alone, which is what marks them as late.
  if (passing) ++startEnd_;
}

// The delay runs on Time::time, which is scaled, so it stands still while timeScale is 0. Until it
// is due the object is not marked as being destroyed. The mark keeps an object from being queued
// twice.
void World::Destroy(SceneObject* obj, float delay) {
  if (!obj) return;
  if (delay > 0) {
    delayedDestroy_.push_back({obj, Time::time + delay});
    return;
  }
  if (obj->IsDestroying()) return;
  obj->destroying_ = true;
  pendingDestroy_.push_back(obj);
}

void World::Destroy(Component* c) {
  if (!c || c->IsDestroying()) return;
  c->destroying_ = true;
  // Comes after the mark so that the ready flags drop now: the component gets no more updates,
  // though its removal waits for ProcessDestroys.
  NoteReady(c);
  pendingComponentDestroy_.push_back(c);
}

// Marks the root, because LoadSceneNow looks at the flag on roots only.
void World::DontDestroyOnLoad(SceneObject* obj) {
  while (obj && obj->parent_) obj = obj->parent_;
  if (obj) obj->dontDestroyOnLoad_ = true;
}

// Deactivates the whole subtree, then notifies it, then unlinks and frees it. Every OnDestroy thus
// runs while all objects of the subtree still exist.
void World::DestroyNow(SceneObject* obj) {
  obj->Deactivate();
  // OnDestroy for the whole subtree, children first.
  std::function<void(SceneObject*)> notify = [&](SceneObject* o) {
    // Walked by index because OnDestroy may add children or components, which would invalidate
    // iterators.
    for (size_t i = 0; i < o->children_.size(); ++i) notify(o->children_[i].get());
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awoken_) c->OnDestroy();
      c->StopAllCoroutines();
    }
  };
  notify(obj);
  auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [obj](const auto& p) { return p.get() == obj; });
  if (it != list.end()) {
    // Taken out of the list before it is freed at the end of this block, so destructors do not run
    // in the middle of the erase.
    auto doomed = std::move(*it);
    list.erase(it);
  }
}

// Delayed entries that are due join the queue first and so go in this same pass; components
// follow, then objects. A component destroyed from an object's OnDestroy is queued after its loop
// has ended and waits for the next pass.
void World::ProcessDestroys() {
  for (size_t i = 0; i < delayedDestroy_.size();) {
    if (!delayedDestroy_[i].obj) {
      delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
    } else if (delayedDestroy_[i].at <= Time::time + kTimeEpsilon) {
      Destroy(delayedDestroy_[i].obj.get());
      delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // OnDestroy may destroy more: the lists may grow while we walk them.
  for (size_t i = 0; i < pendingComponentDestroy_.size(); ++i) {
    Component* c = pendingComponentDestroy_[i].get();
    if (!c) continue;
    SceneObject* o = c->owner_;
    if (c->live_) {
      // Cleared before OnDisable, so the component already counts as not live while that runs.
      c->live_ = false;
      NoteReady(c);
      c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    c->StopAllCoroutines();
    auto it = std::find_if(o->components_.begin(), o->components_.end(),
                           [c](const auto& p) { return p.get() == c; });
    if (it != o->components_.end()) o->components_.erase(it);
  }
  pendingComponentDestroy_.clear();
  for (size_t i = 0; i < pendingDestroy_.size(); ++i)
    if (SceneObject* o = pendingDestroy_[i].get()) DestroyNow(o);
  pendingDestroy_.clear();
}

void World::DestroyAll() {
  // Looks up the last root afresh each time, since an OnDestroy may create or remove roots.
  while (!roots_.empty()) {
    SceneObject* o = roots_.back().get();
    o->destroying_ = true;
    DestroyNow(o);
  }
  pendingDestroy_.clear();
  pendingComponentDestroy_.clear();
  delayedDestroy_.clear();
  Compact(true);
}

World::HookId World::AddHook(FramePhase phase, std::function<void()> fn, const void* key) {
  // Each hook has its own allocation, so one that adds another while running is not moved when the
  // list grows.
  hooks_[static_cast<size_t>(phase)].push_back(
      std::make_unique<Hook>(Hook{++nextHook_, std::move(fn), key}));
  return nextHook_;
}

bool World::HasHook(const void* key) const {
  return key && std::any_of(hooks_.begin(), hooks_.end(), [key](const auto& list) {
           return std::any_of(list.begin(), list.end(),
                              [key](const auto& h) { return !h->removed && h->key == key; });
         });
}

// Only marks the hook; erasing waits until no RunHooks is active, so a hook may remove itself or
// others while running.
void World::RemoveHook(HookId id) {
  for (auto& list : hooks_)
    for (auto& h : list)
      if (h->id == id) h->removed = true;
  hooksRemoved_ = true;
  if (runningHooks_ == 0) SweepHooks();
}

void World::SweepHooks() {
  for (auto& list : hooks_)
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& h) { return h->removed; }),
               list.end());
  hooksRemoved_ = false;
}

// Calls may nest, and only the outermost one sweeps. The size is read again each round, so a hook
// added to this phase from within it runs in the same pass.
void World::RunHooks(FramePhase phase) {
  ++runningHooks_;
  const auto& list = hooks_[static_cast<size_t>(phase)];
  for (size_t i = 0; i < list.size(); ++i) {
    Hook* h = list[i].get();
    if (!h->removed) h->fn();
  }
  if (--runningHooks_ == 0 && hooksRemoved_) SweepHooks();
}

// Call this after any change to what the flag is made of: live, started, idle or being destroyed.
// ForEachLive trusts the flag alone.
void World::NoteReady(Component* c) {
  if (c->hooks_ == 0) return;
  const bool ready = c->live_ && c->started_ && !c->IsDestroying() && !c->idle_;
  for (int h = 0; h < 3; ++h) {
    const uint32_t slot = c->hookSlots_[h];
    if (slot < hookLists_[h].size() && hookLists_[h][slot] == c) hookReady_[h].set(slot, ready);
  }
}

void World::ForEachLive(int list, void (Component::*hook)()) {
  const auto& cs = hookLists_[list];
  // Components added now start next frame. The flag says all: live, started, not idle and
  // not being destroyed, so the component itself is read only to call it.
  hookReady_[list].ForEachSet(cs.size(), [&](size_t i) { (cs[i]->*hook)(); });
}

// Without `all`, squeezing starts once there are kMinHoles holes or a quarter of the list is
// empty: 25 holes among 100 entries are enough, as 25 * 4 is not below 100.
void World::Compact(bool all) {
  // The lists pass over their holes cheaply (a clear flag, a null): squeezing them each frame
  // something is destroyed would cost more than it saves.
  if (holes_ == 0 || (!all && holes_ < kMinHoles && holes_ * 4 < components_.size())) return;
  auto squeeze = [](std::vector<Component*>& list, auto slot) {
    size_t kept = 0;
    for (Component* c : list)
      if (c) {
        slot(c) = static_cast<uint32_t>(kept);
        list[kept++] = c;
      }
    list.resize(kept);
  };
  squeeze(components_, [](Component* c) -> uint32_t& { return c->worldSlot_; });
  for (int h = 0; h < 3; ++h) {
    auto& list = hookLists_[h];
    auto& ready = hookReady_[h];
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
      if (Component* c = list[i]) {
        c->hookSlots_[h] = static_cast<uint32_t>(kept);
        // The flag moves along with its component. Since kept never exceeds i, no flag is
        // overwritten before it is read.
        ready.set(kept, ready.test(i));
        list[kept++] = c;
      }
    list.resize(kept);
    ready.resize(kept);
  }
  holes_ = 0;
}

void World::Frame(double dt) {
  if (dt < 0) dt = 0;
  Time::frameCount++;
  Time::unscaledDeltaTime = static_cast<float>(dt);
  Time::unscaledTime += dt;
  // The cap and the scale apply to game time only. With a cap of 0.1 and a scale of 0.5, a dt of
  // 0.4 adds 0.05 here but the full 0.4 to unscaledTime.
  double scaled = std::min(dt, static_cast<double>(Time::maximumDeltaTime)) * Time::timeScale;

  // Fixed steps.
  fixedAccumulator_ += scaled;
  double fixedDt = Time::fixedDeltaTime;
  Time::inFixedTimeStep = true;
  Time::deltaTime = Time::fixedDeltaTime;
  // Runs as many whole steps as have built up and keeps the rest: 0.05 at a step of 0.02 makes two
  // steps and leaves 0.01. A step of zero would never use anything up, hence the guard. Time::time
  // still holds the previous frame's value in here.
  while (fixedDt > 0 && fixedAccumulator_ + kTimeEpsilon >= fixedDt) {
    fixedAccumulator_ -= fixedDt;
    Time::fixedTime += fixedDt;
    Time::fixedStepCount++;
    ForEachLive(1, &Component::FixedUpdate);
    RunHooks(FramePhase::FixedStep);
    scheduler_.RunFixedStep();
  }
  Time::inFixedTimeStep = false;
  Time::deltaTime = static_cast<float>(scaled);
  Time::time += scaled;

  RunHooks(FramePhase::Input);

  // Start runs once, before a component's first Update; starting may queue more starts.
  startEnd_ = pendingStart_.size();
  for (startAt_ = 0; startAt_ < pendingStart_.size(); ++startAt_) {
    Component* c = pendingStart_[startAt_];
    if (!c) continue;
    c->startQueued_ = false;  // started now, or set aside until it is live again
    if (!c->started_ && c->live_ && !c->IsDestroying()) {
      // Set before Start and followed by NoteReady, so the component gets its first Update in this
      // same frame.
      c->started_ = true;
      NoteReady(c);
      c->Start();
    }
  }
  startAt_ = SIZE_MAX;
  pendingStart_.clear();
  ForEachLive(0, &Component::Update);
  scheduler_.RunFrame();
  ForEachLive(2, &Component::LateUpdate);
  RunHooks(FramePhase::Tweens);
  RunHooks(FramePhase::Draw);
  scheduler_.RunEndOfFrame();
  ProcessDestroys();
  Compact();
  if (!pendingScene_.empty()) {
    // Emptied before loading, so the loader may itself ask for another scene, which then loads at
    // the end of the next frame.
    std::string name = std::exchange(pendingScene_, {});
    LoadSceneNow(name);
  }
}

// Rounds to the nearest whole frame: 1 s at 0.3 runs 3 frames. dt must be above zero.
void World::Step(double seconds, double dt) {
  long frames = static_cast<long>(seconds / dt + 0.5);
  for (long i = 0; i < frames; ++i) Frame(dt);
}

// Tests before each frame and once more after the last, so a condition that already holds runs no
// frame.
bool World::StepUntil(const std::function<bool()>& done, double maxSeconds, double dt) {
  long frames = static_cast<long>(maxSeconds / dt + 0.5);
  for (long i = 0; i < frames; ++i) {
    if (done()) return true;
    Frame(dt);
  }
  return done();
}

// Depth first, parents before children, skipping inactive subtrees (the game looks objects up by
// name every frame: a plain recursion, no closure).
SceneObject* World::FindActive(SceneObject* o, std::string_view name) {
  if (!o->activeInHierarchy() || o->IsDestroying()) return nullptr;
  if (o->name == name) return o;
  for (const auto& ch : o->children_)
    if (SceneObject* f = FindActive(ch.get(), name)) return f;
  return nullptr;
}

namespace {
// Two counters a name: an absent name passes for one in use only when names in use hold both
// of its counters.
std::pair<size_t, size_t> NameCounters(std::string_view name, size_t count) {
  const uint64_t h = std::hash<std::string_view>{}(name);
  return {h % count, (h >> 32) % count};
}
}  // namespace

// Each +1 needs a matching -1 for the same name; a counter that falls too low would make Find miss
// an object that exists. If both indices coincide, the counter moves by two each way and still
// balances.
void World::CountName(std::string_view name, int delta) {
  const auto [a, b] = NameCounters(name, kNameCounters);
  nameCounts_[a] = static_cast<uint32_t>(static_cast<int64_t>(nameCounts_[a]) + delta);
  nameCounts_[b] = static_cast<uint32_t>(static_cast<int64_t>(nameCounts_[b]) + delta);
}

// False is certain, true only means perhaps. Find uses it to skip walking the tree for absent
// names.
bool World::MayHaveName(std::string_view name) const {
  const auto [a, b] = NameCounters(name, kNameCounters);
  return nameCounts_[a] > 0 && nameCounts_[b] > 0;
}

// With a slash, the part before the first one names an active root and the rest is looked up below
// it; if that fails, further roots of the same name are tried. Without one, the first active match
// in depth-first order wins.
SceneObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    size_t slash = nameOrPath.find('/');
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (const auto& r : roots_)
      if (r->name == rootName && r->activeInHierarchy())
        if (SceneObject* o = r->Find(nameOrPath.substr(slash + 1)); o && o->activeInHierarchy())
          return o;
    return nullptr;
  }
  if (!MayHaveName(nameOrPath)) return nullptr;
  for (const auto& r : roots_)
    if (SceneObject* f = FindActive(r.get(), nameOrPath)) return f;
  return nullptr;
}

// Takes effect at the end of the frame. Of several calls in one frame the last counts, and an
// empty name cancels the request.
void World::LoadScene(std::string name) {
  pendingScene_ = std::move(name);
}

bool World::LoadSceneNow(const std::string& name) {
  // Goes from the back so that erasing a root does not shift those still to be visited; marked
  // roots stay.
  for (size_t i = roots_.size(); i-- > 0;) {
    SceneObject* o = roots_[i].get();
    if (!o->dontDestroyOnLoad_) {
      o->destroying_ = true;
      DestroyNow(o);
    }
  }
  activeScene_ = name;
  return sceneLoader_ ? sceneLoader_(*this, name) : true;
}

// Goes to the object's own world, which need not be the current one. A null object, or one without
// a world, is ignored.
void Destroy(SceneObject* obj, float delay) {
  if (obj && obj->world()) obj->world()->Destroy(obj, delay);
}
void Destroy(Component* c) {
  if (c && c->gameObject() && c->gameObject()->world()) c->gameObject()->world()->Destroy(c);
}

}  // namespace cascade
