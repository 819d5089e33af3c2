#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Blink() {
//     for (;;) {
//       co_await WaitForSeconds(0.5f);
//       renderer->enabled = !renderer->enabled;
//     }
//   }
//   StartCoroutine(Blink());
//
// A routine stops when its component's object is deactivated or destroyed.
//
// g++ 12 destroys the captures of a lambda written as a temporary inside a co_await expression
// twice: name such a lambda first (`auto done = [p] {...}; co_await WaitUntil(done);`). Lambdas
// that capture only `this`, raw pointers or plain values are not affected. Awaitables:
// WaitForSeconds (scaled), WaitForSecondsRealtime, NextFrame, WaitForEndOfFrame,
// WaitForFixedUpdate, WaitUntil, WaitWhile, any object with `bool keepWaiting()`, a Routine
// (started as a child and waited for) and a Coroutine handle (waited for).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/SlotBits.h"
#include "platform/TimerWheel.h"

namespace cascade {

class Component;
struct RoutineState;
class Scheduler;

namespace detail {
/// Blocks for routine frames and their records, kept on free lists by size class once
/// released: a piece starts several routines a move, and an idle board starts some every few
/// seconds. The scene thread alone uses it.
void* RoutineAllocate(std::size_t size);
void RoutineFree(void* p, std::size_t size) noexcept;

template <class T>
struct RoutineAllocator {
  using value_type = T;
  RoutineAllocator() = default;
  template <class U>
  RoutineAllocator(const RoutineAllocator<U>&) {}  // NOLINT: rebinding
  T* allocate(std::size_t n) { return static_cast<T*>(RoutineAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { RoutineFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const RoutineAllocator<U>&) const {
    return true;
  }
};
}  // namespace detail

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
/// An object a routine can wait on: it has `bool keepWaiting()`, or is a shared_ptr to one.
template <class T>
concept WaitCondition = requires(T& t) {
  t.keepWaiting();
}
|| (IsSharedPtr<T>::value && requires(T & t) { t->keepWaiting(); });

/// The return type of a timed routine. Lambdas that are routines must take their values as
/// parameters, not captures: a temporary lambda's captures die before the routine resumes.
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::exception_ptr error;
    static void* operator new(std::size_t size) { return detail::RoutineAllocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept {
      detail::RoutineFree(p, size);
    }
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Anything with keepWaiting() (or a shared_ptr to it) can be awaited directly.
    template <class T>
    requires WaitCondition<std::remove_cvref_t<T>>
    auto await_transform(T&& cond);
    template <class A>
    A&& await_transform(A&& a) {
      return std::forward<A>(a);
    }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  /// Awaiting a Routine starts it as a child of the same component and waits for its end.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  Handle h_;
};

/// What a routine is waiting for.
enum class WaitKind {
  None,
  Frame,
  Seconds,
  RealSeconds,
  EndOfFrame,
  FixedStep,
  Condition,
  Routine
};

/// The scheduler's record of one started routine.
struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  WaitKind wait = WaitKind::None;
  long frame = 0;               ///< frame of suspension (frame waits resume on a later frame)
  double until = 0;             ///< end time of a seconds wait
  long fixedStep = 0;           ///< fixed step of suspension
  std::function<bool()> ready;  ///< condition waits: true when the routine may go on
  std::shared_ptr<RoutineState> child;
  std::vector<std::weak_ptr<RoutineState>> waiters;
  std::weak_ptr<RoutineState> self;
  bool done = false, running = false, stopRequested = false;
  bool counted = false;            ///< included in its owner's count of unfinished routines
  Scheduler* scheduler = nullptr;  ///< the one that started it
  uint32_t slot = 0;               ///< its place in the scheduler's list while listed
};

/// A handle to a started routine (what StartCoroutine returns). Awaiting it waits for its end.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool IsRunning() const {
    auto s = s_.lock();
    return s && !s->done;
  }
  explicit operator bool() const { return !s_.expired(); }
  std::shared_ptr<RoutineState> state() const { return s_.lock(); }
  bool await_ready() const { return !IsRunning(); }
  bool await_suspend(Routine::Handle h);
  void await_resume() const {}

 private:
  std::weak_ptr<RoutineState> s_;
};

/// Runs routines in the frame loop's order. One per World.
class Scheduler {
 public:
  ~Scheduler();
  /// Starts `r` for `owner` and runs it up to its first wait.
  Coroutine Start(Component* owner, Routine r);
  void Stop(const Coroutine& c);
  void StopAll(Component* owner);
  void StopEverything();

  void RunFixedStep();   ///< after FixedUpdate: routines waiting for a fixed step
  void RunFrame();       ///< after Update: frames, seconds, conditions, routines
  void RunEndOfFrame();  ///< after drawing
  size_t Count() const;  ///< routines started and not finished
  size_t CountFor(const Component* owner) const;

  static Scheduler& Current();

  /// Starts a child routine for the routine in `parent` and makes `parent` wait for it.
  /// Returns false when the child finished at once (the parent goes on without suspending).
  bool AwaitChild(RoutineState* parent, Routine child);
  bool AwaitHandle(RoutineState* parent, std::shared_ptr<RoutineState> target);
  /// Notes the wait `s` just took, so the phases can pass over it without reading it.
  void NoteWait(const RoutineState& s);

 private:
  // What each listed routine last waited for, side by side with `routines_`: the phases
  // read a routine only when this says it may be due. A record may be stale only towards
  // "may be due" (a routine that went on or ended keeps its last wait here).
  struct Wake {
    WaitKind wait = WaitKind::None;
    long frame = 0;
    double until = 0;
  };
  static bool MayBeDue(const Wake& w);
  void Resume(RoutineState& s);
  void Finish(RoutineState& s);
  void Drain();
  void Compact();
  bool Due(const RoutineState& s) const;
  void SetWake(uint32_t slot, const Wake& w);
  void TakeDueTimers();
  template <class Fn>
  void ForEachStarted(const detail::SlotBits& bits, Fn fn);

  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<Wake> wakes_;  // one per entry of routines_
  // Per entry of routines_, by the phase that looks at it: waiting for a fixed step, for the
  // end of the frame, for something RunFrame asks every frame (frames, conditions, real
  // seconds, routines), and seconds waits whose time came this frame.
  detail::SlotBits fixedStep_, endOfFrame_, polled_, dueSeconds_;
  // Seconds waits by their end, so a frame visits only the routines whose time came. An
  // entry whose routine waits for something else by now is dropped when it comes up.
  detail::TimerWheel timers_;
  std::vector<uint32_t> newSlot_;  // scratch for Compact
  int walking_ = 0;                // phases walking routines_ (see ForEachStarted)
  size_t finished_ = 0;            // routines finished since the last Compact
  static constexpr size_t kMinFinished = 64;
  std::vector<std::weak_ptr<RoutineState>> readyQueue_;
  int depth_ = 0;
};

// ---- Awaitables --------------------------------------------------------------------------

namespace detail {
/// Base of the simple awaitables: records the wait on the routine and suspends.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
void SetWait(Routine::Handle h, WaitKind kind, double until = 0,
             std::function<bool()> ready = nullptr);
}  // namespace detail

/// Waits `seconds` of scaled game time (at least one frame).
struct WaitForSeconds : detail::WaitBase {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  void await_suspend(Routine::Handle h) const;
};
/// Waits `seconds` of unscaled time (at least one frame).
struct WaitForSecondsRealtime : detail::WaitBase {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  double seconds;
  void await_suspend(Routine::Handle h) const;
};
/// Resumes on the next frame, after Update.
struct NextFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Frame); }
};
/// Resumes at the end of this frame, after drawing.
struct WaitForEndOfFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::EndOfFrame); }
};
/// Resumes after the next fixed step.
struct WaitForFixedUpdate : detail::WaitBase {
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::FixedStep); }
};
/// Resumes on the first later frame on which `pred` is true (polled once per frame).
struct WaitUntil : detail::WaitBase {
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  void await_suspend(Routine::Handle h) {
    detail::SetWait(h, WaitKind::Condition, 0, std::move(pred));
  }
};
/// Resumes on the first later frame on which `pred` is false.
struct WaitWhile : detail::WaitBase {
  explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  void await_suspend(Routine::Handle h) {
    detail::SetWait(h, WaitKind::Condition, 0, [p = std::move(pred)] { return !p(); });
  }
};
/// A wait condition object: waits while keepWaiting() is true. Subclass it, or await any type
/// with a keepWaiting() method directly.
class CustomYieldInstruction {
 public:
  virtual ~CustomYieldInstruction() = default;
  virtual bool keepWaiting() = 0;
};

struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && {
  return ChildAwaiter{std::move(*this)};
}

template <class T>
requires WaitCondition<std::remove_cvref_t<T>>
auto Routine::promise_type::await_transform(T&& cond) {
  using C = std::remove_cvref_t<T>;
  if constexpr (IsSharedPtr<C>::value) {
    C held = cond;
    return WaitUntil([held] { return !held->keepWaiting(); });
  } else {
    auto held = std::make_shared<C>(std::forward<T>(cond));
    return WaitUntil([held] { return !held->keepWaiting(); });
  }
}

}  // namespace cascade
