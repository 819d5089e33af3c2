#pragma once
// Tweens: animated position, scale, colour and values over time, with easing and delayed calls.
#include <functional>
#include <string>
#include <utility>

#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class World;

class Transform;
class SceneObject;
class SpriteRenderer;
class Graphic;
class TextRenderer;

// clang-format off
/// The easing curves (Penner's equations). Every curve runs from 0 at t = 0 to 1 at t = 1; Back
/// and Elastic overshoot in between.
enum class Ease {
  Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart, InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic, InBounce, OutBounce, InOutBounce
};
// clang-format on
/// The eased fraction for `t` (clamped to 0..1).
float Evaluate(Ease ease, float t);
Ease EaseFromName(const std::string& name);  ///< "OutBack" etc.; Linear when unknown
const char* EaseName(Ease ease);             ///< the enumerator's name ("OutBack")

/// A handle to a running tween; empty once it has ended or was killed. A handle is a slot and an
/// id, so an old handle whose slot was reused reads as inactive and its setters do nothing.
/// Setters are meant to be chained right after creation; SetDelay only counts before the start.
class Tween {
 public:
  Tween() = default;
  Tween& SetEase(Ease e);  ///< OutQuad unless set
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, bool yoyo = false);  ///< -1 loops forever
  Tween& SetUpdate(bool unscaledTime);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  bool IsActive() const;
  /// Stops the tween; with `complete` it jumps to its end first and calls OnComplete.
  void Kill(bool complete = false);
  int id() const { return id_; }

 private:
  friend class Tweens;
  Tween(int slot, int id) : slot_(slot), id_(id) {}
  int slot_ = -1, id_ = 0;
};

/// The tween manager: a fixed capacity set at start (the game asks for 800; 800 when Init is
/// never called). When it is full, a new tween jumps to its end at once (and calls OnComplete)
/// so nothing waits forever.
///
/// A tween takes its start value when it starts (after its delay), not when it is made. A tween
/// whose target was destroyed ends silently: no last update, no OnComplete. Tweens update in the
/// order they were made, so of two tweens on one property the newer one wins; a tween made
/// during an update first moves in the next one.
class Tweens {
 public:
  /// Sets the capacity and drops every tween (silently). Not to be called from a tween callback.
  static void Init(int capacity);
  static int Capacity();
  static int ActiveCount();

  static Tween Move(Transform& t, Vec3 to, float duration);
  static Tween MoveLocal(Transform& t, Vec3 to, float duration);
  static Tween Scale(Transform& t, Vec3 to, float duration);
  /// Turns the world rotation to `toDegrees` the plain way (no shortest path): 0 -> 720 spins
  /// twice.
  static Tween Rotate(Transform& t, float toDegrees, float duration);
  static Tween Color(SpriteRenderer& r, cascade::Color to, float duration);
  static Tween Fade(SpriteRenderer& r, float toAlpha, float duration);
  static Tween Color(Graphic& g, cascade::Color to, float duration);
  static Tween Fade(Graphic& g, float toAlpha, float duration);
  static Tween Fade(TextRenderer& t, float toAlpha, float duration);
  /// A float from `from` to `to`, handed to `set` each frame; `target` ties it to an object.
  static Tween Value(float from, float to, float duration, std::function<void(float)> set,
                     const Object* target = nullptr);
  /// Calls `fn` after `delay` seconds.
  static Tween DelayedCall(float delay, std::function<void()> fn, const Object* target = nullptr);
  /// Kills every tween of `target` (a transform's object, a renderer, or the given target) and
  /// returns how many. Only exact matches: killing an object leaves its renderers' fades alone.
  static int Kill(const Object* target, bool complete = false);
  static void KillAll();

  /// Advances all tweens; the world calls it in FramePhase::Tweens (installed by Install).
  static void Update(float dt, float unscaledDt);
  /// Adds the update hook to the world (the current one unless given; once per world). The
  /// tweens live with that world: when it goes away, the tweens left are dropped.
  static void Install(World& world);
  static void Install();

 private:
  static Tween Handle(std::pair<int, int> slotAndId) {
    return Tween(slotAndId.first, slotAndId.second);
  }
};

}  // namespace cascade
