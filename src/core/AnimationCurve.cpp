/*
 * Turns authored keyframes into a smooth value over time. Every route to a non-empty curve goes
 * through the constructor, which sorts the keys, and evaluation relies on that order for its end
 * checks and binary search.
 */
#include "core/AnimationCurve.h"

#include <algorithm>
#include <string>

namespace cascade {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // The stable sort keeps keys of equal time in authored order, so two keys at one time make a
  // step from the first value to the second.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The end checks above leave a time strictly inside the curve, so `hi` is neither the first key
  // nor the end.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *hi;
  const Keyframe& a = *(hi - 1);
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float t = (time - a.time) / span;
  float t2 = t * t, t3 = t2 * t;
  float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t;
  float h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  // Slopes are per unit of time, hence the factor `span`. Flat keys (0, 0) and (1, 1) give 0.15625
  // at time 0.25.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

bool AnimationCurve::ReadField(RecordReader& r, const char* key, AnimationCurve& out) {
  std::vector<std::vector<float>> raw;
  if (!r.Read(key, raw)) return false;
  std::vector<Keyframe> keys;
  for (size_t i = 0; i < raw.size(); ++i) {
    const auto& k = raw[i];
    if (k.size() != 2 && k.size() != 4)
      r.FailAt(key, "key " + std::to_string(i) +
                        ": expected [time, value] or [time, value, inTangent, outTangent]");
    keys.push_back({k[0], k[1], k.size() == 4 ? k[2] : 0, k.size() == 4 ? k[3] : 0});
  }
  out = AnimationCurve(std::move(keys));
  return true;
}

}  // namespace cascade
