#pragma once
// Sounds made by code from small JSON descriptions, so the game ships no recorded audio.
//
// A clip file: {"clips": {NAME: CLIP, ...}}. A CLIP:
//   {"length": s,               seconds, required (up to 30)
//    "gain": g,                 scales the whole clip (default 1)
//    "transpose": semitones,    shifts every pitch of the clip
//    "echo": [delay s, feedback 0..0.9],   repeats fading by `feedback` each time
//    "loop": true,              what rings past the end comes back in at the start, so the clip
//                               repeats without a seam (music)
//    "voices": [VOICE, ...]}
// or a variant of another clip of the same file:
//   {"base": NAME, "transpose": semitones, "gain": g, "length": s}
// A VOICE is one oscillator playing one sound (`freq`) or a line of notes (`notes`):
//   {"wave": "sine" | "square" | "triangle" | "saw" | "noise",
//    "gain": g,                 default 0.5
//    "env": [attack, decay, sustain, release],   seconds, sustain level 0..1
//    "start": s,                when the voice begins
//    "hold": s,                 how long the key is held before the release (default: so that
//                               the release ends with the clip; with notes, their steps)
//    "freq": hz | [from, to],   pitch; a pair glides exponentially over `sweep` seconds
//                               (default: the whole sounding note). For noise: the rate of new
//                               random values (lower is rumblier); without it, white noise.
//    "notes": "C5 E5 . G5 - C6+E6",   one token a `step`: a note, a chord joined by "+", "." a
//                               rest, "-" holds the note before; "|" may separate bars
//    "step": s,                 seconds per token (required with notes)
//    "repeat": n,               plays the line n times
//    "detune": cents,           shifts this voice against the others (beating, width)
//    "bend": semitones,         each note glides by this much over `sweep`
//    "sweep": s,
//    "duty": 0..1,              square only: the high part of the cycle (default 0.5)
//    "partials": [[ratio, gain(, decay s)], ...],   the wave at several multiples of the pitch,
//                               each optionally dying away faster (bells, glass)
//    "vibrato": [rate hz, depth semitones],
//    "lowpass": hz | [from, to], "highpass": hz | [from, to],   swept like freq
//    "resonance": q,            of both filters (default 0.707, no peak)
//    "seed": n}                 noise pattern (default: one per voice)
// Every value is checked; mistakes raise DataError naming the file and the field. "comment" is
// allowed anywhere and ignored.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Record.h"

namespace cascade {

/// Samples per second of every synthesized sound (mono).
constexpr int kSoundSampleRate = 44100;

/// The oscillator shapes a voice can use.
enum class SoundWave { Sine, Square, Triangle, Saw, Noise };

/// Attack and decay to the sustain level while the key is held, then the release to silence.
struct SoundEnvelope {
  float attack = 0.002f, decay = 0.05f, sustain = 0.7f, release = 0.05f;
};

/// One multiple of a voice's pitch.
struct SoundPartial {
  float ratio = 1, gain = 1;
  float decay = 0;  ///< seconds for the partial to fall to 1/e; 0: it lasts as the envelope
};

/// One note of a voice: when it starts, how long its key is held, and its pitch.
struct SoundNote {
  float at = 0, hold = 0, freq = 0;
};

/// One oscillator of a clip with its envelope, pitch, filters and notes.
struct SoundVoice {
  SoundWave wave = SoundWave::Sine;
  float gain = 0.5f;
  SoundEnvelope env;
  float start = 0;
  std::optional<float> hold;
  std::optional<float> freqFrom, freqTo;  ///< no `freqFrom`: notes, or white noise
  std::vector<SoundNote> notes;           ///< times relative to `start`, repeats unrolled
  float detune = 0, bend = 0;
  std::optional<float> sweep;
  float duty = 0.5f;
  std::vector<SoundPartial> partials{SoundPartial{}};
  float vibratoRate = 0, vibratoDepth = 0;
  float lowpassFrom = 0, lowpassTo = 0;  ///< 0: no filter
  float highpassFrom = 0, highpassTo = 0;
  float resonance = 0.707f;
  std::optional<uint32_t> seed;

  void Read(RecordReader& r);
};

/// What one clip sounds like. A clip that names a `base` is resolved by SoundBank.
struct SoundDescription {
  float length = 0;
  float gain = 1;
  float transpose = 0;
  float echoDelay = 0, echoFeedback = 0;
  bool loop = false;
  std::vector<SoundVoice> voices;
  std::string base;

  void Read(RecordReader& r);
  static SoundDescription Parse(const nlohmann::json& j, const std::string& file,
                                const std::string& path = "");
};

/// Renders a description: round(length × kSoundSampleRate) samples, the same every time.
/// Levels beyond full scale are clipped.
std::vector<int16_t> Synthesize(const SoundDescription& d);

/// `samples` as the bytes of a mono 16-bit PCM WAV file.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples,
                               int sampleRate = kSoundSampleRate);

/// The clips of one clip file, checked when read and rendered on first use.
class SoundBank {
 public:
  /// Reads a clip file; throws DataError naming `file` and the field.
  static SoundBank Parse(const nlohmann::json& j, const std::string& file);
  /// Loads a clip file resource ("Sounds/clips"). When it is missing or bad: an empty bank and
  /// `error` set to one line naming the file (and the field).
  static SoundBank Load(std::string_view resourcePath, std::string& error);

  bool Has(const std::string& name) const { return clips_.count(name) > 0; }
  std::vector<std::string> Names() const;
  /// The clip's description with its base resolved; null when the bank has no such clip.
  const SoundDescription* Find(const std::string& name) const;
  /// The clip's samples, rendered once; null when the bank has no such clip.
  const std::vector<int16_t>* Samples(const std::string& name);

 private:
  std::map<std::string, SoundDescription> clips_;
  std::map<std::string, std::vector<int16_t>> rendered_;
};

}  // namespace cascade
