/*
 * Sums the playing clips onto the stream in a float bus, then bends loud peaks back below full
 * scale before writing 16-bit samples. Play queues a clip and each Mix moves it on by one buffer.
 */
#include "platform/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace cascade {

float SoundMixer::Limit(float level) {
  const float a = std::abs(level);
  // Negated so that NaN, for which comparisons are false, lands here and becomes silence.
  if (!(a > kKnee)) return std::isnan(level) ? 0.f : level;
  const float room = kCeiling - kKnee;
  // With room 0.37, a level of 1.0 gives 0.6 + 0.37 · tanh(0.4 / 0.37), about 0.89.
  const float out = kKnee + room * std::tanh((a - kKnee) / room);
  return std::copysign(std::min(out, kCeiling), level);
}

void SoundMixer::Play(const int16_t* samples, size_t count, float gain) {
  if (!samples || count == 0 || !(gain > 0)) return;
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({samples, count, 0, std::min(gain, 1.f)});
}

void SoundMixer::Mix(int16_t* stream, size_t count) {
  if (!stream || count == 0) return;
  bus_.assign(stream, stream + count);
  const float scale = kHeadroom / 32768.f;
  for (float& s : bus_) s *= scale;
  for (Voice& v : voices_) {
    const size_t n = std::min(count, v.count - v.at);
    const float g = v.gain * gain_ * scale;
    const int16_t* from = v.samples + v.at;
    for (size_t i = 0; i < n; ++i) bus_[i] += static_cast<float>(from[i]) * g;
    v.at += n;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.at >= v.count; });
  for (size_t i = 0; i < count; ++i)
    stream[i] = static_cast<int16_t>(std::lround(Limit(bus_[i]) * 32767.f));
}

}  // namespace cascade
