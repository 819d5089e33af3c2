#pragma once
// The animator stand-in: named parameters and clips with timed events that call methods by
// name on the object's components (Component::RegisterMessage).
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace cascade {

/// One event of a clip: at `time` seconds, call `function` (with `parameter`) on the object.
struct AnimationEvent {
  float time = 0;
  std::string function;
  std::string parameter;
};

/// A named clip: a length, a loop flag, events, and optional property curves kept simple
/// (scale and alpha keys) so popups can move. A key is (time, value); between keys the value is
/// linear, outside them it holds the nearest key. Scale sets the object's local x and y scale;
/// alpha sets the object's CanvasGroup, else its Graphic, else its Renderer.
struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationEvent> events;
  std::vector<Vec2> scaleKeys;
  std::vector<Vec2> alphaKeys;
};

/// Plays clips by name and answers parameters. A controller file ("Animations/<name>") lists
/// the clips, the default clip, and which clip a trigger or a bool starts:
///   {"defaultClip": "idle", "clips": [{"name": "open", "length": 0.5, "loop": false,
///    "events": [{"time": 0.5, "function": "OnOpened", "parameter": ""}],
///    "scale": [[0, 0.6], [0.3, 1.1], [0.5, 1]], "alpha": [[0, 0], [0.2, 1]]}],
///    "triggers": {"tip": "tip"}, "bools": {"Open": {"true": "open", "false": "close"}}}
///
/// The clip time advances by Time::deltaTime x speed in Update. An event fires once each time
/// the clip time passes it: one at the clip's length fires as the clip ends (every loop when it
/// loops). A clip that does not loop stops at its end and holds there. The controller is loaded
/// on first use; a missing or malformed file is reported on stderr and leaves the animator idle.
/// Each time the object becomes active again the default clip starts over, so a popup replays
/// its opening.
class Animator : public Component {
 public:
  Animator() { SetIdle(true); }  // nothing plays yet
  float speed = 1;
  std::string controller;

  /// Starts `clip` over at `normalizedTime` (0..1 of its length).
  void Play(const std::string& clip, float normalizedTime = 0);
  /// Plays the trigger's clip; a trigger that maps to no clip stays set until ResetTrigger.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const { return pendingTriggers_.count(name) > 0; }
  /// Stores the value; when it changes, plays the clip mapped to the new value (if any).
  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int v);
  int GetInteger(const std::string& name) const;

  const std::string& currentClip() const { return current_; }
  float currentTime() const { return static_cast<float>(time_); }
  /// Length of a clip by name (0 when unknown).
  float ClipLength(const std::string& clip) const;
  bool IsPlaying(const std::string& clip) const { return current_ == clip && playing_; }
  /// Adds (or replaces) a clip by hand; a controller loaded later replaces all clips.
  void AddClip(AnimationClip clip);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

 private:
  void EnsureLoaded() const;
  void Load() const;
  const AnimationClip* FindClip(const std::string& name) const;
  void Advance(double dt);
  /// Fires the events of `clip` with time in [lower_, upTo) (to `upTo` inclusive when `end`).
  /// Returns false when an event started another clip.
  bool Fire(const AnimationClip& clip, double upTo, bool end);
  void ApplyCurves(const AnimationClip& clip);
  void Warn(const std::string& message) const;

  // The controller's contents, loaded lazily (also from const queries).
  mutable std::map<std::string, AnimationClip> clips_;
  mutable std::map<std::string, std::string> triggers_;
  mutable std::map<std::string, std::pair<std::string, std::string>> bools_;
  mutable std::string defaultClip_;
  mutable std::string loaded_;  // the controller the maps above came from
  mutable bool loadTried_ = false;
  mutable std::set<std::string> warned_;

  std::map<std::string, float> floats_;
  std::map<std::string, int> ints_;
  std::map<std::string, bool> boolValues_;
  std::set<std::string> pendingTriggers_;
  std::string current_;
  double time_ = 0;
  double lower_ = 0;  // events from this time on have not fired yet in the current pass
  unsigned playSerial_ = 0;
  bool playing_ = false;
  // Update does nothing while no clip plays, so the frame passes over it meanwhile.
  void SetPlaying(bool on) {
    playing_ = on;
    SetIdle(!on);
  }
  bool begun_ = false;            // Start ran
  bool restartOnEnable_ = false;  // turned off since it began: start over when back on
};

}  // namespace cascade
