#pragma once
// The mix of the one-shot clips that play at once, with headroom and a soft limiter, so a
// cascade of sounds gets denser but never distorts.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cascade {

/// Adds the playing clips onto a stream of interleaved 16-bit samples (the music already in it)
/// and limits the sum. The caller keeps the clips' samples alive while they play and serialises
/// Play with Mix (the audio thread).
class SoundMixer {
 public:
  static constexpr size_t kMaxVoices = 16;
  /// The whole mix is scaled by this before the limiter, so one clip stays in the linear range.
  static constexpr float kHeadroom = 0.7f;
  /// The limiter passes levels up to the knee unchanged and bends the rest towards the ceiling,
  /// which no level reaches: a sum of any number of clips never hits full scale.
  static constexpr float kKnee = 0.6f;
  static constexpr float kCeiling = 0.97f;

  /// Starts a clip of `count` interleaved samples laid out like the stream. With every voice
  /// busy the one playing longest makes way.
  void Play(const int16_t* samples, size_t count, float gain);
  /// The level of every clip (the sound volume), 0 … 1.
  void SetGain(float gain) { gain_ = gain; }
  /// Adds the clips' next `count` samples to `stream`, limits it and advances; clips that end go.
  void Mix(int16_t* stream, size_t count);
  size_t Voices() const { return voices_.size(); }
  void Clear() { voices_.clear(); }

  /// The limiter's curve on a level (1 = full scale): odd, continuous, rising, below kCeiling.
  static float Limit(float level);

 private:
  struct Voice {
    const int16_t* samples;
    size_t count, at;
    float gain;
  };
  std::vector<Voice> voices_;
  std::vector<float> bus_;
  float gain_ = 1;
};

}  // namespace cascade
