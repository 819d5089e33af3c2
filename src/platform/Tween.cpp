/*
 * Runs tweens out of a fixed pool of slots held by one shared manager. A factory fills a Slot,
 * Launch places it and returns a slot and id pair, and the handle's setters then adjust the placed
 * slot through Live. Update walks the tweens in creation order and Step moves each one on: delay,
 * start capture, loops, then the eased value, with Finish ending it. User callbacks may kill
 * tweens or start new ones in the same slot, so code that runs after a callback compares the id
 * again before it touches the slot.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr int kDefaultCapacity = 800;
constexpr int kOverflowSlot = -2;  // a handle of a tween that ended at once (capacity full)
constexpr double kTimeEpsilon = 1e-5;

// Move to Fade write a property of the target, Value passes its number to `set`, and Call only
// waits before running `call`.
enum class Kind { Move, MoveLocal, Scale, Rotate, Color, Fade, Value, Call };

// The state of one tween. `transform` and `color` are plain pointers into the target, so
// TargetGone has to be asked before they are used on a later frame.
struct Slot {
  int id = 0;  // 0: free
  Kind kind = Kind::Call;
  Transform* transform = nullptr;
  cascade::Color* color = nullptr;  // a renderer's or a graphic's tint
  const Object* key = nullptr;      // what Kill(target) matches
  Ref<const Object> life;           // the target; empty once the target is gone
  // Tells a tween that never had a target from one whose target is gone; `life` is empty in both
  // cases.
  bool hasLife = false;
  // Rotate, Fade and Value use only the first element, the vector kinds three and Color all four.
  float from[4] = {}, to[4] = {};
  float duration = 0, delay = 0;
  double elapsed = 0;  // within the current loop
  int loops = 1;       // plays in total; negative: forever
  long long loopsDone = 0;
  bool yoyo = false, unscaled = false, started = false;
  Ease ease = Ease::OutQuad;
  std::function<void(float)> set;
  std::function<void()> call, onComplete, onUpdate;
};

struct Manager {
  std::vector<Slot> slots;
  std::vector<int> freeSlots;              // a stack: the slot freed last is reused first
  // A tween that ends leaves its pair here until the end of the next Update; the id no longer
  // matches, so the pair is skipped.
  std::vector<std::pair<int, int>> order;  // (slot, id) in creation order
  int nextId = 1;
  int active = 0;
  bool initialized = false;
  bool warnedFull = false;
  // Worlds with the update hook; a token lives as long as its hook, that is as its world.
};

Manager& M() {
  static Manager m;
  return m;
}

Manager& Ready() {
  Manager& m = M();
  if (!m.initialized) Tweens::Init(kDefaultCapacity);
  return m;
}

void Put(float* out, Vec3 v) {
  out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
void Put(float* out, cascade::Color c) {
  out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}
float Mix(const Slot& s, int i, float f) {
  return s.from[i] + (s.to[i] - s.from[i]) * f;
}

bool TargetGone(const Slot& s) {
  return s.hasLife && !s.life;
}

void CaptureStart(Slot& s) {
  switch (s.kind) {
    case Kind::Move:
      Put(s.from, s.transform->position());
      break;
    case Kind::MoveLocal:
      Put(s.from, s.transform->localPosition);
      break;
    case Kind::Scale:
      Put(s.from, s.transform->localScale);
      break;
    case Kind::Rotate:
      s.from[0] = s.transform->rotation();
      break;
    case Kind::Color:
      Put(s.from, *s.color);
      break;
    case Kind::Fade:
      s.from[0] = s.color->a;
      break;
    case Kind::Value:  // the start is given
    case Kind::Call:
      break;
  }
}

// Calls a slot's function moved out of the slot, so the callback may kill or reuse its own slot;
// the function goes back only when the slot still holds the same tween and nothing replaced it.
template <class Fn, class... Args>
void CallOwned(int slot, int id, Fn Slot::*member, Args... args) {
  Manager& m = M();
  Fn fn = std::move(m.slots[static_cast<size_t>(slot)].*member);
  if (!fn) return;
  fn(args...);
  // The callback may have called Init, which can leave fewer slots than before.
  if (slot < static_cast<int>(m.slots.size())) {
    Slot& after = m.slots[static_cast<size_t>(slot)];
    if (after.id == id && !(after.*member)) after.*member = std::move(fn);
  }
}

// Writes the value at eased fraction `f` into a target property (not Value or Call).
void Write(Slot& s, float f) {
  Vec3 v{Mix(s, 0, f), Mix(s, 1, f), Mix(s, 2, f)};
  switch (s.kind) {
    case Kind::Move:
      // Going through the Transform's setters and whole assignments marks it moved and drops the
      // world positions kept below it.
      s.transform->SetPosition(v);
      break;
    case Kind::MoveLocal:
      s.transform->localPosition = v;
      break;
    case Kind::Scale:
      s.transform->localScale = v;
      break;
    case Kind::Rotate:
      s.transform->SetRotation(v.x);
      break;
    case Kind::Color:
      *s.color = {v.x, v.y, v.z, Mix(s, 3, f)};
      break;
    case Kind::Fade:
      s.color->a = v.x;
      break;
    case Kind::Value:
    case Kind::Call:
      break;
  }
}

// For a Value tween this runs user code, which may end the tween, so callers compare the slot's id
// afterwards.
void Apply(int slot, float f) {
  Slot& s = M().slots[static_cast<size_t>(slot)];
  if (s.kind == Kind::Value)
    CallOwned(slot, s.id, &Slot::set, Mix(s, 0, f));
  else
    Write(s, f);
}

// Must be called once per live tween: a second call would put the slot on the free stack twice and
// hand it to two tweens. Resetting the slot sets its id to 0, which makes existing handles
// inactive.
void Free(int slot) {
  Manager& m = M();
  m.slots[static_cast<size_t>(slot)] = Slot{};
  m.freeSlots.push_back(slot);
  m.active--;
}

// The fraction the whole tween ends on: a yoyo with an even number of plays ends back at its start.
float EndFraction(const Slot& s) {
  return s.yoyo && s.loops > 0 && s.loops % 2 == 0 ? 0.f : 1.f;
}

// Ends a tween in a fixed order: final value, onUpdate, release of the slot, then `call` and
// onComplete. Those last two therefore see the tween as inactive, and a tween they start may take
// this very slot.
void Finish(int slot) {
  Manager& m = M();
  Slot& s = m.slots[static_cast<size_t>(slot)];
  int id = s.id;
  Apply(slot, EndFraction(s));
  if (m.slots[static_cast<size_t>(slot)].id != id) return;
  CallOwned(slot, id, &Slot::onUpdate);
  Slot& after = m.slots[static_cast<size_t>(slot)];
  if (after.id != id) return;
  // Both functions are taken out first because Free resets the slot that holds them.
  auto call = std::move(after.call);
  auto done = std::move(after.onComplete);
  Free(slot);
  if (call) call();
  if (done) done();
}

void Step(int slot, float dt) {
  Manager& m = M();
  Slot& s = m.slots[static_cast<size_t>(slot)];
  int id = s.id;
  // Comes before anything that reads or writes through the target's pointers.
  if (TargetGone(s)) {
    Free(slot);
    return;
  }
  double t = std::max(dt, 0.f);
  if (s.delay > 0) {
    s.delay -= static_cast<float>(t);
    if (s.delay > kTimeEpsilon) return;
    // Time beyond the delay counts towards the tween: with 0.5 s of delay left and a step of 0.6
    // s, it starts 0.1 s in.
    t = std::max(0.0, -static_cast<double>(s.delay));
    s.delay = 0;
  }
  if (!s.started) {
    // Read only now, so changes made to the target during the delay are part of the start value.
    CaptureStart(s);
    s.started = true;
  }
  s.elapsed += t;
  // Also ends a tween set to loop forever, and keeps the divisions below from dividing by zero.
  if (s.duration <= 0) {
    Finish(slot);
    return;
  }
  if (s.elapsed + kTimeEpsilon >= s.duration) {
    // One long frame can cover several plays: with a duration of 0.1 and 0.35 elapsed, three
    // passes are counted and 0.05 stays in the current play.
    auto passes = static_cast<long long>(std::floor((s.elapsed + kTimeEpsilon) / s.duration));
    if (s.loops >= 0 && s.loopsDone + passes >= s.loops) {
      Finish(slot);
      return;
    }
    s.loopsDone += passes;
    // The slack can count a pass slightly early, which would leave a tiny negative remainder.
    s.elapsed = std::max(0.0, s.elapsed - static_cast<double>(passes) * s.duration);
  }
  float p = static_cast<float>(s.elapsed / s.duration);
  // Odd plays of a yoyo run back. With a duration of 1 and 1.25 s elapsed, one pass is done and p
  // is 0.25, so the curve is read at 0.75.
  bool backward = s.yoyo && s.loopsDone % 2 == 1;
  Apply(slot, Evaluate(s.ease, backward ? 1 - p : p));
  if (m.slots[static_cast<size_t>(slot)].id != id) return;
  CallOwned(slot, id, &Slot::onUpdate);
}

Slot* Live(int slot, int id) {
  Manager& m = M();
  // Free slots have id 0, so an empty handle must be turned away before the comparison or it would
  // match one.
  if (slot < 0 || slot >= static_cast<int>(m.slots.size()) || id == 0) return nullptr;
  Slot& s = m.slots[static_cast<size_t>(slot)];
  return s.id == id ? &s : nullptr;
}

// Expects a live slot. Completing skips what is left of the delay and the loops, but a target that
// is gone still gets no final write and no callbacks.
void KillSlot(int slot, bool complete) {
  Slot& s = M().slots[static_cast<size_t>(slot)];
  if (!complete || TargetGone(s)) {
    Free(slot);
    return;
  }
  if (!s.started) {
    // A tween killed during its delay has no start value yet, and a yoyo with an even number of
    // plays ends on it.
    CaptureStart(s);
    s.started = true;
  }
  Finish(slot);
}

// Places a new tween in a free slot and answers (slot, id); with every slot taken, the tween
// ends at once and the answer is the overflow handle.
std::pair<int, int> Launch(Slot&& s) {
  Manager& m = Ready();
  if (m.freeSlots.empty()) {
    if (!m.warnedFull) {
      Log::Warning("tweens", "all " + std::to_string(m.slots.size()) +
                                 " slots are in use; new tweens end at once");
      m.warnedFull = true;
    }
    // The target exists now, so jumping to the end is safe.
    CaptureStart(s);
    // The setters have not run yet, so delay, loops and ease play no part here: the target gets
    // the end value, and a delayed call runs immediately.
    Write(s, 1);
    if (s.kind == Kind::Value && s.set) s.set(s.to[0]);
    if (s.kind == Kind::Call && s.call) s.call();
    return {kOverflowSlot, 0};
  }
  int slot = m.freeSlots.back();
  m.freeSlots.pop_back();
  Slot& placed = m.slots[static_cast<size_t>(slot)];
  placed = std::move(s);
  // Set after the move, which overwrites the whole slot including its id.
  placed.id = m.nextId++;
  if (m.nextId <= 0) m.nextId = 1;
  m.active++;
  m.order.emplace_back(slot, placed.id);
  return {slot, placed.id};
}

Slot TransformSlot(Kind kind, Transform& t, float duration) {
  Slot s;
  s.kind = kind;
  s.transform = &t;
  s.duration = duration;
  // A transform without an object leaves the tween untied: Kill(target) cannot find it and it is
  // never taken for gone.
  if (SceneObject* o = t.gameObject()) {
    s.key = o;
    s.life = o;
    s.hasLife = true;
  }
  return s;
}

// `c` must be a member of `owner`, since the owner's life is what tells whether the pointer may
// still be used.
Slot ColorSlot(Kind kind, cascade::Color& c, const Object& owner, float duration) {
  Slot s;
  s.kind = kind;
  s.color = &c;
  s.duration = duration;
  s.key = &owner;
  s.life = &owner;
  s.hasLife = true;
  return s;
}

void Tie(Slot& s, const Object* target) {
  if (!target) return;
  s.key = target;
  s.life = target;
  s.hasLife = true;
}

}  // namespace

// --- Tween handle ---

Tween& Tween::SetEase(Ease e) {
  if (Slot* s = Live(slot_, id_)) s->ease = e;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Once the tween has started the call is ignored; a negative delay becomes 0.
  if (Slot* s = Live(slot_, id_))
    if (!s->started) s->delay = std::max(seconds, 0.f);
  return *this;
}

Tween& Tween::SetLoops(int loops, bool yoyo) {
  if (Slot* s = Live(slot_, id_)) {
    // Any negative count means forever, and 0 is raised to one play.
    s->loops = loops < 0 ? -1 : std::max(loops, 1);
    s->yoyo = yoyo;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (Slot* s = Live(slot_, id_)) s->unscaled = unscaledTime;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (slot_ == kOverflowSlot) {
    // No slot is left to store the function in, so it runs inside this call, before the caller
    // gets the handle back.
    if (fn) fn();  // this tween already ended
  } else if (Slot* s = Live(slot_, id_)) {
    s->onComplete = std::move(fn);
  }
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (Slot* s = Live(slot_, id_)) s->onUpdate = std::move(fn);
  return *this;
}

bool Tween::IsActive() const {
  return Live(slot_, id_) != nullptr;
}

void Tween::Kill(bool complete) {
  if (Live(slot_, id_)) KillSlot(slot_, complete);
}

// --- Manager ---

void Tweens::Init(int capacity) {
  Manager& m = M();
  capacity = std::max(capacity, 1);
  // nextId is not reset along with the slots, so handles from before this call do not match the
  // tweens made after it.
  m.slots.assign(static_cast<size_t>(capacity), Slot{});
  m.freeSlots.clear();
  // Filled from the top down so that low slots are used first: a capacity of 3 pushes 2, 1, 0 and
  // hands out 0.
  for (int i = capacity; i-- > 0;) m.freeSlots.push_back(i);
  m.order.clear();
  m.active = 0;
  m.warnedFull = false;
  m.initialized = true;
}

int Tweens::Capacity() {
  return static_cast<int>(Ready().slots.size());
}

int Tweens::ActiveCount() {
  return Ready().active;
}

Tween Tweens::Move(Transform& t, Vec3 to, float duration) {
  Slot s = TransformSlot(Kind::Move, t, duration);
  Put(s.to, to);
  return Handle(Launch(std::move(s)));
}

Tween Tweens::MoveLocal(Transform& t, Vec3 to, float duration) {
  Slot s = TransformSlot(Kind::MoveLocal, t, duration);
  Put(s.to, to);
  return Handle(Launch(std::move(s)));
}

Tween Tweens::Scale(Transform& t, Vec3 to, float duration) {
  Slot s = TransformSlot(Kind::Scale, t, duration);
  Put(s.to, to);
  return Handle(Launch(std::move(s)));
}

Tween Tweens::Rotate(Transform& t, float toDegrees, float duration) {
  Slot s = TransformSlot(Kind::Rotate, t, duration);
  s.to[0] = toDegrees;
  return Handle(Launch(std::move(s)));
}

Tween Tweens::Color(SpriteRenderer& r, cascade::Color to, float duration) {
  Slot s = ColorSlot(Kind::Color, r.color, r, duration);
  Put(s.to, to);
  return Handle(Launch(std::move(s)));
}

Tween Tweens::Fade(SpriteRenderer& r, float toAlpha, float duration) {
  Slot s = ColorSlot(Kind::Fade, r.color, r, duration);
  s.to[0] = toAlpha;
  return Handle(Launch(std::move(s)));
}

Tween Tweens::Color(Graphic& g, cascade::Color to, float duration) {
  Slot s = ColorSlot(Kind::Color, g.color, g, duration);
  Put(s.to, to);
  return Handle(Launch(std::move(s)));
}

Tween Tweens::Fade(Graphic& g, float toAlpha, float duration) {
  Slot s = ColorSlot(Kind::Fade, g.color, g, duration);
  s.to[0] = toAlpha;
  return Handle(Launch(std::move(s)));
}

Tween Tweens::Fade(TextRenderer& t, float toAlpha, float duration) {
  Slot s = ColorSlot(Kind::Fade, t.color, t, duration);
  s.to[0] = toAlpha;
  return Handle(Launch(std::move(s)));
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> set,
                    const Object* target) {
  Slot s;
  s.kind = Kind::Value;
  s.duration = duration;
  s.from[0] = from;
  s.to[0] = to;
  s.set = std::move(set);
  Tie(s, target);
  return Handle(Launch(std::move(s)));
}

Tween Tweens::DelayedCall(float delay, std::function<void()> fn, const Object* target) {
  Slot s;
  s.kind = Kind::Call;
  // The wait is stored as the duration, so SetDelay adds to it: a call after 2 s with a delay of 1
  // s runs after 3 s. `call` runs only in Finish, so loops lengthen the wait and do not repeat the
  // call.
  s.duration = std::max(delay, 0.f);
  s.call = std::move(fn);
  s.ease = Ease::Linear;
  Tie(s, target);
  return Handle(Launch(std::move(s)));
}

int Tweens::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  Manager& m = Ready();
  // Collected first because completing a tween runs callbacks, and a tween launched there appends
  // to `order` while it would be iterated.
  std::vector<std::pair<int, int>> doomed;
  for (const auto& [slot, id] : m.order)
    if (Slot* s = Live(slot, id); s && s->key == target) doomed.emplace_back(slot, id);
  int killed = 0;
  for (const auto& [slot, id] : doomed)
    if (Live(slot, id)) {  // an OnComplete of an earlier one may have killed it already
      KillSlot(slot, complete);
      ++killed;
    }
  return killed;
}

// Frees the slots directly, so no final values are written and neither onUpdate nor onComplete
// runs.
void Tweens::KillAll() {
  Manager& m = Ready();
  for (size_t i = 0; i < m.slots.size(); ++i)
    if (m.slots[i].id != 0) Free(static_cast<int>(i));
}

void Tweens::Update(float dt, float unscaledDt) {
  Manager& m = Ready();
  size_t n = m.order.size();  // tweens made from here on first move in the next update
  // Goes by index and checks the size again, since callbacks may grow `order`, and Init empties
  // it.
  for (size_t i = 0; i < n && i < m.order.size(); ++i) {
    auto [slot, id] = m.order[i];
    if (Slot* s = Live(slot, id)) Step(slot, s->unscaled ? unscaledDt : dt);
  }
  // Ended tweens are removed only after the loop; erasing during it would shift the pairs still to
  // be visited.
  m.order.erase(std::remove_if(m.order.begin(), m.order.end(),
                               [](const std::pair<int, int>& e) {
                                 return Live(e.first, e.second) == nullptr;
                               }),
                m.order.end());
}

void Tweens::Install() {
  if (World::HasCurrent()) Install(World::Current());
}

void Tweens::Install(World& world) {
  static const char kTweenHook = 0;
  Ready();
  // Has to come before the token is made: a spare token dropped on an early return would run its
  // deleter and kill the running tweens. The address of kTweenHook serves as the key, its value is
  // not used.
  if (world.HasHook(&kTweenHook)) return;
  // When the world goes, its hook and this token go with it, and the tweens left are dropped.
  std::shared_ptr<char> token(new char(0), [](char* p) {
    delete p;
    Tweens::KillAll();
  });
  world.AddHook(
      FramePhase::Tweens, [token] { Tweens::Update(Time::deltaTime, Time::unscaledDeltaTime); },
      &kTweenHook);
}

}  // namespace cascade
