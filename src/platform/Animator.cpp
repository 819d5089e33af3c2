/*
 * Loads a controller's clips and mappings from JSON, then runs the current clip's clock, firing
 * its events and writing its scale and alpha. Play sets the clip, the clock and lower_, the time
 * from which events are still due; Update moves the clock through Advance, which calls Fire, and
 * then applies the curves. An event handler may call back into Play, so playSerial_ counts the
 * starts and shows a running Fire that its clip was replaced.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <cstdio>

#include "platform/Log.h"
#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace cascade {
namespace {

// Frame times are sums of float steps; an event or an end this close counts as reached.
constexpr double kTimeEpsilon = 1e-5;

struct EventRecord {
  float time = 0;
  std::string function, parameter;
  void Read(RecordReader& r) {
    r.Read("time", time);
    if (!r.Read("function", function) || function.empty()) r.FailAt("function", "missing");
    // Read as raw JSON first so that a number is accepted as well as a string; 5 becomes the text
    // "5".
    nlohmann::json p;
    if (r.Read("parameter", p)) {
      if (p.is_string())
        parameter = p.get<std::string>();
      else if (p.is_number())
        parameter = p.dump();
      else
        r.FailAt("parameter", "expected a string or a number");
    }
    // Play starts lower_ just under zero at the earliest, so an event at a negative time would not
    // be reached.
    if (time < 0) r.FailAt("time", "is negative");
  }
};

struct ClipRecord {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<EventRecord> events;
  std::vector<Vec2> scale, alpha;
  void Read(RecordReader& r) {
    if (!r.Read("name", name) || name.empty()) r.FailAt("name", "missing");
    r.Read("length", length);
    r.Read("loop", loop);
    r.Read("events", events);
    r.Read("scale", scale);
    r.Read("alpha", alpha);
    // Zero is accepted: Advance ends such a clip at its first step, even when it loops.
    if (length < 0) r.FailAt("length", "is negative");
  }
};

struct BoolRecord {
  std::string onTrue, onFalse;
  void Read(RecordReader& r) {
    r.Read("true", onTrue);
    r.Read("false", onFalse);
  }
};

struct ControllerRecord {
  std::string defaultClip;
  std::vector<ClipRecord> clips;
  std::map<std::string, std::string> triggers;
  std::map<std::string, BoolRecord> bools;
  void Read(RecordReader& r) {
    r.Read("defaultClip", defaultClip);
    r.Read("clips", clips);
    r.Read("triggers", triggers);
    r.Read("bools", bools);
    r.Ignore("comment");
  }
};

// Needs at least one key, ordered by x. With keys (0, 0.6) and (0.3, 1.1), t = 0.15 is halfway and
// gives 0.6 + 0.5 * 0.5 = 0.85. Two later keys with the same x make a jump, the second one holding
// from that time on.
float Sample(const std::vector<Vec2>& keys, double t) {
  if (t <= keys.front().x) return keys.front().y;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t < keys[i].x) {
      const Vec2 a = keys[i - 1], b = keys[i];
      float span = b.x - a.x;
      return span > 0 ? a.y + (b.y - a.y) * static_cast<float>((t - a.x) / span) : b.y;
    }
  return keys.back().y;
}

}  // namespace

void Animator::Warn(const std::string& message) const {
  Log::Warning("animator", "on '" + (gameObject() ? name() : std::string("?")) + "': " + message);
}

// Compares controller names, so assigning a new name causes a load at the next use. Load records
// the name before it reads anything, so a file that failed is not tried again for the same name.
void Animator::EnsureLoaded() const {
  if (loadTried_ && loaded_ == controller) return;
  Load();
}

void Animator::Load() const {
  loadTried_ = true;
  loaded_ = controller;
  // The maps are cleared only after this check, so an empty name leaves the present clips and
  // mappings in place.
  if (controller.empty()) return;  // clips come from AddClip
  clips_.clear();
  triggers_.clear();
  bools_.clear();
  defaultClip_.clear();
  const std::string path = "Animations/" + controller;
  const auto shared = Resources::LoadJsonShared(path);
  const JsonResource& res = *shared;
  if (!res.ok) {
    Warn(res.error);
    return;
  }
  // Everything is built in locals and moved into the members only after all the checks. A bad file
  // therefore leaves the maps empty, not half filled.
  ControllerRecord rec;
  std::map<std::string, AnimationClip> clips;
  try {
    RecordReader::ReadRecord(res.json, rec, res.file);
    for (size_t i = 0; i < rec.clips.size(); ++i) {
      ClipRecord& c = rec.clips[i];
      const std::string at = "clips[" + std::to_string(i) + "]";
      if (clips.count(c.name))
        throw DataError(res.file, at + ".name", "clip \"" + c.name + "\" is listed twice");
      AnimationClip clip{c.name, c.length, c.loop, {}, std::move(c.scale), std::move(c.alpha)};
      for (size_t k = 0; k < c.events.size(); ++k) {
        EventRecord& e = c.events[k];
        if (e.time > c.length + kTimeEpsilon) {
          // Still fired, as the clip ends; the author should move it.
          Log::Warning("animator", res.file + ": " + at + ".events[" + std::to_string(k) +
                                       "].time: " + std::to_string(e.time) +
                                       " is past the clip's length " + std::to_string(c.length));
          e.time = c.length;
        }
        clip.events.push_back({e.time, std::move(e.function), std::move(e.parameter)});
      }
      // The sort is stable, so events with equal times fire in the order the file lists them.
      auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
      std::stable_sort(clip.events.begin(), clip.events.end(), byTime);
      auto byKey = [](Vec2 a, Vec2 b) { return a.x < b.x; };
      std::stable_sort(clip.scaleKeys.begin(), clip.scaleKeys.end(), byKey);
      std::stable_sort(clip.alphaKeys.begin(), clip.alphaKeys.end(), byKey);
      clips.emplace(clip.name, std::move(clip));
    }
    // An empty clip name passes because it means "nothing mapped"; SetTrigger and SetBool treat it
    // that way too.
    auto known = [&](const std::string& field, const std::string& clip) {
      if (!clip.empty() && !clips.count(clip))
        throw DataError(res.file, field, "no clip named \"" + clip + "\"");
    };
    known("defaultClip", rec.defaultClip);
    for (const auto& [name, clip] : rec.triggers) known("triggers." + name, clip);
    for (const auto& [name, b] : rec.bools) {
      known("bools." + name + ".true", b.onTrue);
      known("bools." + name + ".false", b.onFalse);
    }
  } catch (const DataError& e) {
    Warn(e.what());
    return;
  }
  clips_ = std::move(clips);
  triggers_ = std::move(rec.triggers);
  for (auto& [name, b] : rec.bools) bools_[name] = {b.onTrue, b.onFalse};
  defaultClip_ = rec.defaultClip;
}

const AnimationClip* Animator::FindClip(const std::string& name) const {
  EnsureLoaded();
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

void Animator::AddClip(AnimationClip clip) {
  // Loading comes first because a later first load of a named controller would clear the map and
  // lose the added clip.
  EnsureLoaded();
  std::string name = clip.name;
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  clips_[name] = std::move(clip);
}

// An unknown clip leaves the current one running and is warned about once per name. Starting a
// 2-second clip at 0.25 sets the clock to 0.5: earlier events are skipped, while one at exactly
// 0.5 is still due because lower_ sits a hair below.
void Animator::Play(const std::string& clip, float normalizedTime) {
  const AnimationClip* c = FindClip(clip);
  if (!c) {
    if (warned_.insert("clip:" + clip).second)
      Warn("no clip \"" + clip + "\"" +
           (controller.empty() ? std::string() : " in \"Animations/" + controller + "\""));
    return;
  }
  // Counted even when the same clip starts over, which comparing clip names would miss.
  ++playSerial_;
  current_ = clip;
  time_ = std::clamp(static_cast<double>(normalizedTime), 0.0, 1.0) * c->length;
  lower_ = time_ - kTimeEpsilon;
  SetPlaying(true);
  // Applied at once so the object takes the clip's starting look without waiting for the next
  // Update.
  ApplyCurves(*c);
}

void Animator::SetTrigger(const std::string& name) {
  EnsureLoaded();
  auto it = triggers_.find(name);
  if (it == triggers_.end() || it->second.empty()) {
    // Kept as pending so that Start can try it again once the mappings may be known.
    pendingTriggers_.insert(name);
    return;
  }
  pendingTriggers_.erase(name);
  Play(it->second);
}

void Animator::ResetTrigger(const std::string& name) {
  pendingTriggers_.erase(name);
}

// A bool that was never set counts as false, so a first call with false stores the value but plays
// nothing. The value is stored before any clip starts.
void Animator::SetBool(const std::string& name, bool v) {
  auto it = boolValues_.find(name);
  bool old = it != boolValues_.end() && it->second;
  boolValues_[name] = v;
  if (old == v) return;
  EnsureLoaded();
  auto b = bools_.find(name);
  if (b == bools_.end()) return;
  const std::string& clip = v ? b->second.first : b->second.second;
  if (!clip.empty()) Play(clip);
}

bool Animator::GetBool(const std::string& name) const {
  auto it = boolValues_.find(name);
  return it != boolValues_.end() && it->second;
}

void Animator::SetFloat(const std::string& name, float v) {
  floats_[name] = v;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}

void Animator::SetInteger(const std::string& name, int v) {
  ints_[name] = v;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

float Animator::ClipLength(const std::string& clip) const {
  const AnimationClip* c = FindClip(clip);
  return c ? c->length : 0.f;
}

void Animator::OnEnable() {
  // Back on after being off (a popup shown again, a pooled piece reused): start over.
  if (!restartOnEnable_) return;
  // Bool, float and integer values survive the restart; only the pending triggers, the current
  // clip and its clock are reset. The default clip is therefore played whatever the bools say.
  restartOnEnable_ = false;
  pendingTriggers_.clear();
  current_.clear();
  SetPlaying(false);
  time_ = 0;
  EnsureLoaded();
  if (!defaultClip_.empty()) Play(defaultClip_);
}

void Animator::OnDisable() {
  // Before Start has run there is nothing to restart, since Start plays the default clip itself.
  if (begun_) restartOnEnable_ = true;
}

void Animator::Start() {
  begun_ = true;
  EnsureLoaded();
  // A clip already started by a call made before Start is not replaced by the default.
  if (current_.empty() && !defaultClip_.empty()) Play(defaultClip_);
  // A trigger set before the controller knew it may map now.
  for (auto it = pendingTriggers_.begin(); it != pendingTriggers_.end();) {
    auto t = triggers_.find(*it);
    if (t != triggers_.end() && !t->second.empty()) {
      std::string clip = t->second;
      pendingTriggers_.erase(it);
      Play(clip);
      // Only the first mapped trigger in name order is played, replacing the default clip; the
      // others stay pending.
      return;
    }
    ++it;
  }
}

void Animator::Update() {
  if (!playing_) return;
  const AnimationClip* clip = FindClip(current_);
  if (!clip) {  // the controller changed under the clip
    SetPlaying(false);
    return;
  }
  double dt = static_cast<double>(Time::deltaTime) * speed;
  if (dt > 0) {
    Advance(dt);
  } else if (dt < 0) {
    time_ = std::max(0.0, time_ + dt);  // played backwards: no events
    // Moving lower_ back with the clock makes events that were passed due again once time runs
    // forward.
    lower_ = time_ - kTimeEpsilon;
  }
  // Looked up afresh because a handler may have started another clip during Advance.
  if (const AnimationClip* now = FindClip(current_)) ApplyCurves(*now);
}

// Walks through as many loops as the step covers. For a looping clip of length 0.5 at 0.4 with dt
// 0.7, the target is 1.1: the first pass ends the loop and leaves 0.6, the second runs a whole
// loop and leaves 0.1, and the third stops the clock at 0.1.
void Animator::Advance(double dt) {
  double to = time_ + dt;
  for (int pass = 0; pass < 10000; ++pass) {  // bounds the loops of a tiny clip in a long frame
    const AnimationClip* clip = FindClip(current_);
    if (!clip) return;
    double length = clip->length;
    if (to + kTimeEpsilon < length) {
      time_ = to;
      Fire(*clip, to, false);
      return;
    }
    if (!clip->loop || length <= 0) {
      time_ = length;
      // Must come before Fire: a handler at the clip's end may play another clip, and stopping
      // afterwards would switch that one off.
      SetPlaying(false);
      Fire(*clip, length, true);
      return;
    }
    time_ = length;
    // When a handler started another clip, the time left over is dropped, so the new clip is not
    // advanced by this step.
    if (!Fire(*clip, length, true)) return;
    to = std::max(0.0, to - length);
    time_ = 0;
    // Below zero again so that an event at time 0 fires in the next loop too.
    lower_ = -kTimeEpsilon;
  }
}

bool Animator::Fire(const AnimationClip& clip, double upTo, bool end) {
  const double lo = lower_;
  const double hi = upTo + kTimeEpsilon;
  // Moved up before any handler runs. A handler that calls Play sets its own lower_, which must
  // not be overwritten afterwards. The next window starts where this one ends, so an event at 0.5
  // reached by a step to 0.5 is not sent twice.
  lower_ = hi;
  std::vector<AnimationEvent> due;  // copied: a handler may replace the clip
  for (const auto& e : clip.events)
    if (e.time >= lo && (e.time < hi || end)) due.push_back(e);
  const unsigned serial = playSerial_;
  for (const auto& e : due) {
    SceneObject* o = gameObject();
    if (!o) return false;
    if (!o->SendMessage(e.function, e.parameter) && warned_.insert("event:" + e.function).second)
      Warn("no component receives the event \"" + e.function + "\" of clip \"" + clip.name + "\"");
    // The remaining events belong to the replaced clip and are dropped.
    if (playSerial_ != serial) return false;
  }
  return true;
}

// A clip without keys for a property leaves it as the previous clip set it.
void Animator::ApplyCurves(const AnimationClip& clip) {
  SceneObject* o = gameObject();
  if (!o) return;
  if (!clip.scaleKeys.empty()) {
    float s = Sample(clip.scaleKeys, time_);
    Transform& t = o->transform();
    t.localScale = {s, s, t.localScale.z};
  }
  if (!clip.alphaKeys.empty()) {
    float a = Sample(clip.alphaKeys, time_);
    if (auto* g = o->GetComponent<CanvasGroup>())
      g->alpha = a;
    else if (auto* gr = o->GetComponent<Graphic>())
      gr->color.a = a;
    else if (auto* r = o->GetComponent<Renderer>())
      r->color.a = a;
  }
}

void Animator::Read(RecordReader& r, TemplateContext&) {
  r.Read("controller", controller);
  r.Read("speed", speed);
}

}  // namespace cascade
