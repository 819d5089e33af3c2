#pragma once
// A curve of keyframes evaluated by cubic Hermite interpolation, as authored speed curves are.
#include <vector>

#include "platform/Record.h"

namespace cascade {

/// One key: a value at a time, with the slopes on either side (0: flat).
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

/// Keys sorted by time. Before the first key the curve holds the first value, after the last
/// the last value; between two keys it follows the Hermite segment of their values and slopes,
/// so two keys with flat slopes ease in and out.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  /// A flat line at `value` from `timeStart` to `timeEnd`.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  float Evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }

  /// Reads `key` as a list of keys, each [time, value] or [time, value, inTangent, outTangent].
  static bool ReadField(RecordReader& r, const char* key, AnimationCurve& out);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace cascade
