#include "platform/Routine.h"

#include <algorithm>
#include <cstdio>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {
namespace {
constexpr double kTimeEpsilon = 1e-9;
// A routine that keeps starting routines that start routines is a bug; stop it before the
// stack does.
constexpr int kMaxNesting = 256;
}  // namespace

namespace detail {

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPool = false;  // the sanitizer sees every frame freed
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPool = false;
#else
constexpr bool kPool = true;
#endif
#else
constexpr bool kPool = true;
#endif
constexpr std::size_t kGrain = 64, kClasses = 64;  // pooled up to 4 KiB
struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* g_free[kClasses] = {};
}  // namespace

void* RoutineAllocate(std::size_t size) {
  const std::size_t k = (size + kGrain - 1) / kGrain;
  if (!kPool || k == 0 || k > kClasses) return ::operator new(size);
  if (FreeBlock* b = g_free[k - 1]) {
    g_free[k - 1] = b->next;
    return b;
  }
  return ::operator new(k* kGrain);
}

void RoutineFree(void* p, std::size_t size) noexcept {
  if (!p) return;
  const std::size_t k = (size + kGrain - 1) / kGrain;
  if (!kPool || k == 0 || k > kClasses) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = g_free[k - 1];
  g_free[k - 1] = b;
}

void SetWait(Routine::Handle h, WaitKind kind, double until, std::function<bool()> ready) {
  RoutineState* s = h.promise().state;
  s->wait = kind;
  s->frame = Time::frameCount;
  s->until = until;
  s->fixedStep = Time::fixedStepCount;
  s->ready = std::move(ready);
  if (s->scheduler) s->scheduler->NoteWait(*s);
}
}  // namespace detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  detail::SetWait(h, WaitKind::Seconds, Time::time + seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  detail::SetWait(h, WaitKind::RealSeconds, Time::unscaledTime + seconds);
}

bool Routine::ChildAwaiter::await_suspend(Routine::Handle h) {
  return Scheduler::Current().AwaitChild(h.promise().state, std::move(child));
}

bool Coroutine::await_suspend(Routine::Handle h) {
  return Scheduler::Current().AwaitHandle(h.promise().state, s_.lock());
}

Scheduler& Scheduler::Current() {
  return World::Current().scheduler();
}

Scheduler::~Scheduler() {
  StopEverything();
}

Coroutine Scheduler::Start(Component* owner, Routine r) {
  auto h = r.Release();
  if (!h) return {};
  auto s = std::allocate_shared<RoutineState>(detail::RoutineAllocator<RoutineState>{});
  s->handle = h;
  s->owner = owner;
  s->self = s;
  s->scheduler = this;
  s->slot = static_cast<uint32_t>(routines_.size());
  if (owner) {
    ++owner->routines_;
    s->counted = true;
  }
  h.promise().state = s.get();
  routines_.push_back(s);
  wakes_.emplace_back();
  fixedStep_.push_back(false);
  endOfFrame_.push_back(false);
  polled_.push_back(false);
  dueSeconds_.push_back(false);
  Resume(*s);
  return Coroutine(s);
}

bool Scheduler::AwaitChild(RoutineState* parent, Routine child) {
  Coroutine c = Start(parent->owner, std::move(child));
  return AwaitHandle(parent, c.state());
}

bool Scheduler::AwaitHandle(RoutineState* parent, std::shared_ptr<RoutineState> target) {
  if (!target || target->done) return false;
  parent->wait = WaitKind::Routine;
  NoteWait(*parent);
  parent->child = target;
  target->waiters.push_back(parent->self);
  return true;
}

void Scheduler::Resume(RoutineState& r) {
  RoutineState* s = &r;
  if (s->done || s->running) return;
  if (depth_ >= kMaxNesting) {
    Log::Error("routine", "nesting deeper than " + std::to_string(kMaxNesting) + ": stopped");
    Finish(r);
    return;
  }
  s->wait = WaitKind::None;
  s->child.reset();
  s->ready = nullptr;
  s->running = true;
  ++depth_;
  s->handle.resume();
  --depth_;
  s->running = false;
  if (auto err = s->handle.promise().error) {
    s->handle.promise().error = nullptr;
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& e) {
      const std::string owner =
          s->owner && s->owner->gameObject() ? s->owner->gameObject()->name.str() : "?";
      Log::Error("routine", "the routine on '" + owner + "' failed: " + e.what());
    } catch (...) {
      Log::Error("routine", "a routine failed");
    }
    Finish(r);
    return;
  }
  if (s->stopRequested || s->handle.done()) Finish(r);
}

void Scheduler::Finish(RoutineState& r) {
  RoutineState* s = &r;
  if (s->done) return;
  s->done = true;
  if (s->running) {  // stopped from inside its own body: destroyed once it suspends
    s->stopRequested = true;
    s->done = false;
    return;
  }
  if (s->counted) {
    s->counted = false;
    --s->owner->routines_;
  }
  ++finished_;
  // Off the phases' lists at once; it leaves routines_ itself with the next Compact.
  if (s->slot < routines_.size() && routines_[s->slot].get() == s) SetWake(s->slot, {});
  if (s->handle) {
    s->handle.destroy();
    s->handle = {};
  }
  for (auto& w : s->waiters) readyQueue_.push_back(w);
  s->waiters.clear();
}

void Scheduler::Drain() {
  // Parents of routines that just ended go on in the same phase, without recursion.
  while (!readyQueue_.empty()) {
    auto w = readyQueue_.front().lock();
    readyQueue_.erase(readyQueue_.begin());
    if (w && !w->done && w->wait == WaitKind::Routine) Resume(*w);
  }
}

void Scheduler::Stop(const Coroutine& c) {
  if (auto s = c.state()) Finish(*s);
  Drain();
  Compact();
}

void Scheduler::StopAll(Component* owner) {
  if (owner && owner->routines_ == 0) return;
  bool any = false;
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i]->owner != owner || routines_[i]->done) continue;
    auto s = routines_[i];  // held: ending it may run code that compacts the list
    Finish(*s);
    any = true;
  }
  if (any && depth_ == 0) Compact();
}

void Scheduler::StopEverything() {
  for (auto& s : routines_) {
    s->running = false;
    s->done = false;
    s->counted = false;  // owners may be gone already; a stale count only costs a walk
    s->waiters.clear();
    Finish(*s);
  }
  routines_.clear();
  wakes_.clear();
  for (detail::SlotBits* bits : {&fixedStep_, &endOfFrame_, &polled_, &dueSeconds_}) bits->clear();
  timers_.Clear();
  readyQueue_.clear();
}

void Scheduler::NoteWait(const RoutineState& s) {
  if (s.slot < routines_.size() && routines_[s.slot].get() == &s) {
    SetWake(s.slot, {s.wait, s.frame, s.until});
    if (s.wait == WaitKind::Seconds) timers_.Add(s.until, s.slot);
  }
}

namespace {
// The list of the phase that looks at a routine waiting for `kind` (none for seconds waits,
// which the timers hand over, and for no wait).
detail::SlotBits* PhaseList(WaitKind kind, detail::SlotBits& fixedStep,
                            detail::SlotBits& endOfFrame, detail::SlotBits& polled) {
  switch (kind) {
    case WaitKind::FixedStep:
      return &fixedStep;
    case WaitKind::EndOfFrame:
      return &endOfFrame;
    case WaitKind::Frame:
    case WaitKind::Condition:
    case WaitKind::RealSeconds:
    case WaitKind::Routine:
      return &polled;
    default:
      return nullptr;
  }
}
}  // namespace

void Scheduler::SetWake(uint32_t slot, const Wake& w) {
  detail::SlotBits* was = PhaseList(wakes_[slot].wait, fixedStep_, endOfFrame_, polled_);
  detail::SlotBits* now = PhaseList(w.wait, fixedStep_, endOfFrame_, polled_);
  wakes_[slot] = w;
  if (was == now) return;
  if (was) was->set(slot, false);
  if (now) now->set(slot, true);
}

void Scheduler::TakeDueTimers() {
  timers_.TakeDue(Time::time + kTimeEpsilon, [this](const detail::TimerWheel::Timer& t) {
    const Wake& w = wakes_[t.slot];
    if (w.wait != WaitKind::Seconds || w.until != t.until) return true;  // waits for more now
    if (Time::frameCount <= w.frame) return false;  // a wait never ends on the frame it began
    dueSeconds_.set(t.slot, true);
    return true;
  });
}

bool Scheduler::MayBeDue(const Wake& w) {
  switch (w.wait) {
    case WaitKind::Frame:
    case WaitKind::Condition:
      return Time::frameCount > w.frame;
    case WaitKind::Seconds:
      return Time::frameCount > w.frame && Time::time + kTimeEpsilon >= w.until;
    case WaitKind::RealSeconds:
      return Time::frameCount > w.frame && Time::unscaledTime + kTimeEpsilon >= w.until;
    case WaitKind::Routine:
      return true;
    default:
      return false;
  }
}

size_t Scheduler::Count() const {
  return static_cast<size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->done; }));
}

size_t Scheduler::CountFor(const Component* owner) const {
  return static_cast<size_t>(
      std::count_if(routines_.begin(), routines_.end(),
                    [owner](const auto& s) { return s->owner == owner && !s->done; }));
}

bool Scheduler::Due(const RoutineState& s) const {
  // The clock part is the packed record's; a condition or a child is asked only once it holds.
  if (!MayBeDue({s.wait, s.frame, s.until})) return false;
  switch (s.wait) {
    case WaitKind::Condition:
      return s.ready && s.ready();
    case WaitKind::Routine:
      return !s.child || s.child->done;
    default:
      return true;
  }
}

// Routines started while a phase runs wait for the next phase, so each walks the routines that
// were there when it began: the list only grows at its end, and nothing leaves it while a walk
// runs (Compact waits), so the walk goes by index. For the same reason a routine's record
// outlives its run without being held (holding costs two atomic counts a routine a phase),
// though running may start others and move the list.
template <class Fn>
void Scheduler::ForEachStarted(const detail::SlotBits& bits, Fn fn) {
  ++walking_;
  bits.ForEachSet(routines_.size(), fn);
  --walking_;
  Drain();
  Compact();
}

void Scheduler::RunFixedStep() {
  ForEachStarted(fixedStep_, [this](size_t i) {
    const RoutineState& s = *routines_[i];
    if (!s.done && s.wait == WaitKind::FixedStep && Time::fixedStepCount > s.fixedStep)
      Resume(*routines_[i]);
  });
}

void Scheduler::RunFrame() {
  TakeDueTimers();
  ++walking_;
  detail::SlotBits::ForEachSetInEither(polled_, dueSeconds_, routines_.size(), [this](size_t i) {
    if (!MayBeDue(wakes_[i])) return;
    const RoutineState& s = *routines_[i];
    if (!s.done && !s.running && Due(s)) Resume(*routines_[i]);
  });
  --walking_;
  dueSeconds_.reset();
  Drain();
  Compact();
}

void Scheduler::RunEndOfFrame() {
  ForEachStarted(endOfFrame_, [this](size_t i) {
    const Wake& w = wakes_[i];
    if (w.frame > Time::frameCount) return;
    RoutineState& s = *routines_[i];
    if (!s.done && s.wait == WaitKind::EndOfFrame && s.frame <= Time::frameCount) {
      Resume(s);
      // A wait made during this phase belongs to the next frame's end.
      if (!s.done && s.wait == WaitKind::EndOfFrame) {
        s.frame = Time::frameCount + 1;
        NoteWait(s);
      }
    }
  });
}

void Scheduler::Compact() {
  if (walking_ > 0) return;  // the walk compacts when it ends
  // Finished routines are off the phases' lists already: squeezing them out each time one
  // ends would cost more than walking past their places.
  if (finished_ < kMinFinished && finished_ * 4 < routines_.size()) return;
  finished_ = 0;
  newSlot_.assign(routines_.size(), UINT32_MAX);
  size_t kept = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineState& s = *routines_[i];
    if (s.done && !s.running) continue;
    if (s.done && s.running) ++finished_;  // goes next time
    s.slot = static_cast<uint32_t>(kept);
    newSlot_[i] = s.slot;
    if (kept != i) {
      routines_[kept] = std::move(routines_[i]);
      wakes_[kept] = wakes_[i];
    }
    ++kept;
  }
  routines_.resize(kept);
  wakes_.resize(kept);
  for (detail::SlotBits* bits : {&fixedStep_, &endOfFrame_, &polled_, &dueSeconds_}) {
    bits->resize(kept);
    bits->reset();
  }
  for (size_t i = 0; i < kept; ++i)
    if (detail::SlotBits* list = PhaseList(wakes_[i].wait, fixedStep_, endOfFrame_, polled_))
      list->set(i, true);
  timers_.Renumber(newSlot_);
}

}  // namespace cascade
