/*
 * Turns clip descriptions in JSON into 16-bit mono samples. SoundBank reads a resource, checks
 * each clip, resolves clips that vary another one, and renders a clip when its samples are first
 * asked for. Rendering plans the notes of each voice, adds them into one float mix, then applies
 * the echo, the loop fold or end fade, and last the gain and clipping. The renderer relies on the
 * limits enforced while reading: glides need ends above zero and the echo needs a feedback below
 * 1. Noise comes from seeds alone, so a description renders the same way again.
 */
#include "platform/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <set>
#include <sstream>
#include <utility>

#include "platform/Resources.h"

namespace cascade {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kMaxLength = 30;  // seconds; long enough for a loop of music
constexpr float kMaxFreq = 20000;
constexpr size_t kMaxVoices = 64;
constexpr size_t kMaxNotes = 20000;
constexpr double kMaxNoteSeconds = 600;  // all notes of a clip together, so making it stays quick
constexpr double kEndFade = 0.002;  // seconds; hides the cut of a voice still sounding at the end
constexpr int kSineTable = 4096;
constexpr int kControlPeriod = 32;  // samples between updates of pitch and filter cutoffs

// The error for an unknown wave in SoundVoice::Read spells these names out again, so a new entry
// belongs in both places.
constexpr std::pair<const char*, SoundWave> kWaveNames[] = {
    {"sine", SoundWave::Sine}, {"square", SoundWave::Square}, {"triangle", SoundWave::Triangle},
    {"saw", SoundWave::Saw},   {"noise", SoundWave::Noise},
};

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

/// A number, or a pair that sweeps from the first to the second.
void ReadSweep(RecordReader& r, const char* key, const nlohmann::json& j, double lo, double hi,
               float& from, float& to) {
  auto number = [&](const nlohmann::json& v) {
    if (!v.is_number()) r.FailAt(key, "expected a number or [from, to]");
    float f = v.get<float>();
    RequireRange(r, key, f, lo, hi);
    return f;
  };
  if (j.is_array()) {
    // An array of one passes as a constant, since its first and last elements are the same.
    if (j.size() != 1 && j.size() != 2) r.FailAt(key, "expected a number or [from, to]");
    from = number(j[0]);
    to = number(j[j.size() - 1]);
  } else {
    from = to = number(j);
  }
}

// Takes a letter A to G, an optional # or b and one octave digit; anything else yields nullopt.
// Pitches are equal-tempered with A4 at 440 Hz: C4 is (4 + 1) · 12 + 0 = 60, nine semitones below
// A4's 69, so about 261.6 Hz.
std::optional<float> NoteFrequency(const std::string& name) {
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitones[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#' || name[i] == 'b') semitone += name[i++] == '#' ? 1 : -1;
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
  int midi = (name[i] - '0' + 1) * 12 + semitone;
  return static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
}

/// Turns a line of note tokens into notes, holds extended and repeats unrolled.
std::vector<SoundNote> ParseNotes(RecordReader& r, const std::string& text, float step,
                                  int repeat) {
  std::vector<SoundNote> line;
  std::istringstream in(text);
  std::string token;
  size_t index = 0, lastFrom = 0, lastTo = 0;  // the notes the previous token struck
  float t = 0;
  while (in >> token) {
    if (token == "|") continue;
    ++index;
    if (token == ".") {
      lastFrom = lastTo = line.size();
    } else if (token == "-") {
      if (lastFrom == lastTo)
        r.FailAt("notes", "token " + std::to_string(index) + " \"-\" holds nothing");
      for (size_t n = lastFrom; n < lastTo; ++n) line[n].hold += step;
    } else {
      lastFrom = line.size();
      size_t begin = 0;
      // Runs while begin is at most the size, so a trailing plus, as in "C4+", yields an empty
      // name and is rejected.
      while (begin <= token.size()) {
        size_t end = std::min(token.find('+', begin), token.size());
        std::string name = token.substr(begin, end - begin);
        auto freq = NoteFrequency(name);
        if (!freq)
          r.FailAt("notes", "token " + std::to_string(index) + " \"" + token +
                                "\" is not a note (C4, F#3, Bb5), a chord (C4+E4), a rest (.) "
                                "or a hold (-)");
        line.push_back({t, step, *freq});
        begin = end + 1;
      }
      lastTo = line.size();
    }
    t += step;
  }
  if (line.empty()) r.FailAt("notes", "no notes");
  if (line.size() * static_cast<size_t>(repeat) > kMaxNotes)
    r.FailAt("notes", "more than " + std::to_string(kMaxNotes) + " notes");
  std::vector<SoundNote> notes;
  notes.reserve(line.size() * repeat);
  for (int k = 0; k < repeat; ++k)
    for (SoundNote n : line) {
      // By now t is the length of the whole line, rests included, so a line that closes with a
      // rest keeps that pause between its repeats.
      n.at += t * k;
      notes.push_back(n);
    }
  return notes;
}

std::vector<SoundPartial> ReadPartials(RecordReader& r, const nlohmann::json& j) {
  const char* shape = "expected [[ratio, gain], ...] or [[ratio, gain, decay], ...]";
  if (!j.is_array() || j.empty()) r.FailAt("partials", shape);
  std::vector<SoundPartial> out;
  for (const auto& p : j) {
    if (!p.is_array() || p.size() < 2 || p.size() > 3) r.FailAt("partials", shape);
    for (const auto& v : p)
      if (!v.is_number()) r.FailAt("partials", shape);
    SoundPartial partial{p[0].get<float>(), p[1].get<float>(),
                         p.size() == 3 ? p[2].get<float>() : 0.f};
    RequireRange(r, "partials", partial.ratio, 0.01, 64);
    RequireRange(r, "partials", partial.gain, -4, 4);
    RequireRange(r, "partials", partial.decay, 0, kMaxLength);
    out.push_back(partial);
  }
  return out;
}

// --- rendering -------------------------------------------------------------------------------

struct Noise {
  // Must not be 0: the shifts and xors would keep a zero state at zero, so the constructor
  // replaces a zero seed.
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 0x6d2b79f5u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * (2.f / 16777216.f) - 1.f;
  }
};

// Has one entry more than the cycle has steps, so interpolating from the last step can read the
// next entry without wrapping.
const std::vector<float> kSineValues = [] {
  std::vector<float> t(kSineTable + 1);
  for (int i = 0; i <= kSineTable; ++i)
    t[i] = static_cast<float>(std::sin(2 * kPi * i / kSineTable));
  return t;
}();

/// sin(2π·phase) for phase 0..1, from a table: the render spends most of its time here.
inline double Sine(double phase) {
  // The phase must be at least 0 and below 1: at 1, the read of i + 1 would pass the end of the
  // table.
  double u = phase * kSineTable;
  int i = static_cast<int>(u);
  double f = u - i;
  return kSineValues[i] + (kSineValues[i + 1] - kSineValues[i]) * f;
}

/// Softens the steps of square and saw waves so high notes do not alias into hiss.
double PolyBlep(double t, double dt) {
  // Only samples within one step dt of a jump at phase 0 are bent. The correction is -1 right at
  // the jump, nears +1 just before it, and falls to 0 one step away on both sides.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

/// One cycle of a wave at `t` (0..1) for a pitch that advances `dt` cycles a sample.
template <SoundWave W>
double Oscillate(double t, double dt, double duty) {
  // Beyond half a cycle a sample, the zones before and after a jump in PolyBlep would overlap.
  dt = std::min(dt, 0.5);
  if constexpr (W == SoundWave::Sine) {
    return Sine(t);
  } else if constexpr (W == SoundWave::Triangle) {
    double u = t < 0.75 ? t + 0.25 : t - 0.75;
    return 1 - 4 * std::abs(u - 0.5);
  } else if constexpr (W == SoundWave::Saw) {
    return 2 * t - 1 - PolyBlep(t, dt);
  } else {
    // u is the phase counted from the falling edge at duty, so PolyBlep can treat that edge as a
    // jump at 0, with the opposite sign. With duty 0.25, t = 0.25 gives u = 1, wrapped to 0.
    double u = t + 1 - duty;
    if (u >= 1) u -= 1;
    return (t < duty ? 1 : -1) + PolyBlep(t, dt) - PolyBlep(u, dt);
  }
}

/// Adds `size` samples of one partial to `block`, carrying its phase and level on.
template <SoundWave W>
void AddPartial(double* block, int size, double& phase, double& gain, double step, double fade,
                double duty) {
  double ph = phase, g = gain;
  for (int j = 0; j < size; ++j) {
    block[j] += g * Oscillate<W>(ph, step, duty);
    g *= fade;
    // The step of a high partial can exceed a whole cycle, so the wrap repeats until the phase is
    // below 1, as Sine needs.
    ph += step;
    while (ph >= 1) ph -= 1;
  }
  phase = ph;
  gain = g;
}

/// A two-pole state-variable filter (trapezoidal form: stable at any cutoff).
class Filter {
 public:
  void Set(double cutoff, double q) {
    // A fixed cutoff pays for the tangent once. A new q with an unchanged cutoff is not taken up,
    // which suits RenderNote: it passes each filter the same resonance throughout.
    if (cutoff == cutoff_) return;
    cutoff_ = cutoff;
    // The cap at 0.45 of the sample rate keeps the tangent away from its pole at half the rate.
    double g = std::tan(kPi * std::min(cutoff, 0.45 * kSoundSampleRate) / kSoundSampleRate);
    k_ = 1 / q;
    a1_ = 1 / (1 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  /// Filters `size` samples in place, low or high pass. The state stays in locals meanwhile:
  /// the compiler cannot tell the block from the members.
  void Run(double* block, int size, bool highPass) {
    double ic1 = ic1_, ic2 = ic2_;
    const double a1 = a1_, a2 = a2_, a3 = a3_, k = k_;
    for (int j = 0; j < size; ++j) {
      // v1 is the band-pass and v2 the low-pass output; the high-pass is the input less k · v1 and
      // v2. ic1 and ic2 carry the two integrators between samples, and between blocks through the
      // members, so blocks join without a break.
      double v0 = block[j], v3 = v0 - ic2;
      double v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
      ic1 = 2 * v1 - ic1;
      ic2 = 2 * v2 - ic2;
      block[j] = highPass ? v0 - k * v1 - v2 : v2;
    }
    ic1_ = ic1;
    ic2_ = ic2;
  }

 private:
  double cutoff_ = -1, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0;
};

/// The level of an envelope over time for a key held `gate` seconds (divisions taken out of the
/// per-sample path).
class Envelope {
 public:
  Envelope(const SoundEnvelope& e, double gate)
      : attack_(e.attack),
        decay_(e.decay),
        sustain_(e.sustain),
        gate_(gate),
        toAttack_(e.attack > 0 ? 1 / e.attack : 0),
        toDecay_(e.decay > 0 ? 1 / e.decay : 0),
        toRelease_(e.release > 0 ? 1 / e.release : 0) {
    // The release falls from the level reached when the key is let go, which may be partway
    // through the attack: with attack 0.1 and gate 0.05 it is 0.05 · 10 = 0.5.
    released_ = Held(gate);
  }
  double At(double t) const {
    if (t < gate_) return Held(t);
    double x = (t - gate_) * toRelease_;
    // A zero release is stored as factor 0, so x would stay at 0 and the note would never end
    // without the first test.
    if (toRelease_ == 0 || x >= 1) return 0;
    return released_ * (1 - x) * (1 - x);
  }

 private:
  double Held(double t) const {
    if (t < attack_) return t * toAttack_;
    t -= attack_;
    if (t < decay_) {
      double x = 1 - t * toDecay_;
      return sustain_ + (1 - sustain_) * x * x;
    }
    return sustain_;
  }
  double attack_, decay_, sustain_, gate_, toAttack_, toDecay_, toRelease_, released_ = 0;
};

/// A sweep position 0..1 mapped onto [from, to] exponentially (pitches and cutoffs).
double Glide(double from, double to, double x) {
  // Both ends must be above zero. Equal steps of x multiply by equal factors, so halfway from 200
  // to 800 is 400.
  return from == to ? from : from * std::pow(to / from, x);
}

struct NotePlan {
  double at, gate, freqFrom, freqTo;  // freqFrom 0: white noise
  uint32_t seed;
};

// Adds one note onto what is already in the buffer, so overlapping notes sum. Phases, noise,
// envelope and filters belong to this call, so notes do not disturb one another. Each block passes
// through the wave, the filters and then the envelope.
void RenderNote(std::vector<float>& out, const SoundVoice& v, const NotePlan& n) {
  const double sr = kSoundSampleRate;
  const double sounding = n.gate + v.env.release;
  // Without a sweep time, pitch and cutoffs glide over the whole sound, release included; with
  // one, they arrive after that time and stay there.
  const double sweep = v.sweep ? *v.sweep : sounding;
  const long first = std::lround(n.at * sr);
  // Cut at the end of the buffer. For a note that starts past it, last is not above first and the
  // loop does not run.
  const long last =
      std::min(first + static_cast<long>(std::ceil(sounding * sr)), static_cast<long>(out.size()));
  const bool glides = n.freqFrom != n.freqTo, wobbles = v.vibratoDepth > 0;
  const bool lowpass = v.lowpassFrom > 0, highpass = v.highpassFrom > 0;
  const Envelope env(v.env, n.gate);
  Filter low, high;
  Noise noise(n.seed);
  double held = noise.Next(), next = noise.Next(), noisePhase = 0;
  // Each partial keeps its own phase and dies away by a constant factor a sample.
  struct Part {
    double ratio, gain, fade, phase;
  };
  std::vector<Part> parts;
  // A decay of d seconds gives the factor exp(-1 / (d · sr)) a sample, so after d seconds the gain
  // is down to 1/e, about 0.37. A decay of 0 means no fading.
  for (const SoundPartial& p : v.partials)
    parts.push_back({p.ratio, p.gain, p.decay > 0 ? std::exp(-1 / (p.decay * sr)) : 1.0, 0});
  // Pitch and cutoffs move once a block: far finer than the ear follows, far cheaper.
  double block[kControlPeriod];
  for (long from = std::max(first, 0L); from < last; from += kControlPeriod) {
    const int size = static_cast<int>(std::min<long>(kControlPeriod, last - from));
    const double t0 = (from - first) * (1 / sr);
    const double x = sweep > 0 ? std::min(t0 / sweep, 1.0) : 1.0;
    double f = glides ? Glide(n.freqFrom, n.freqTo, x) : n.freqFrom;
    if (wobbles) {
      double cycles = v.vibratoRate * t0;
      // The depth is in semitones: a depth of 1 swings the pitch between about 0.944 and 1.059
      // times f.
      f *= std::exp2(v.vibratoDepth / 12 * Sine(cycles - std::floor(cycles)));
    }
    const double dt = f / sr;
    if (v.wave == SoundWave::Noise) {
      for (int j = 0; j < size; ++j) {
        if (n.freqFrom <= 0) {
          block[j] = noise.Next();
          continue;
        }
        // Pitched noise draws straight lines between random values, reaching a new one each time
        // the phase passes 1: with dt 0.25, every four samples.
        noisePhase += dt;
        while (noisePhase >= 1) {
          noisePhase -= 1;
          held = next;
          next = noise.Next();
        }
        block[j] = held + (next - held) * noisePhase;
      }
    } else {
      std::fill(block, block + size, 0.0);
      for (Part& p : parts) {
        const double step = dt * p.ratio;
        switch (v.wave) {
          case SoundWave::Sine:
            AddPartial<SoundWave::Sine>(block, size, p.phase, p.gain, step, p.fade, v.duty);
            break;
          case SoundWave::Triangle:
            AddPartial<SoundWave::Triangle>(block, size, p.phase, p.gain, step, p.fade, v.duty);
            break;
          case SoundWave::Saw:
            AddPartial<SoundWave::Saw>(block, size, p.phase, p.gain, step, p.fade, v.duty);
            break;
          case SoundWave::Square:
            AddPartial<SoundWave::Square>(block, size, p.phase, p.gain, step, p.fade, v.duty);
            break;
          case SoundWave::Noise:
            break;
        }
      }
    }
    if (lowpass) {
      low.Set(Glide(v.lowpassFrom, v.lowpassTo, x), v.resonance);
      low.Run(block, size, false);
    }
    if (highpass) {
      high.Set(Glide(v.highpassFrom, v.highpassTo, x), v.resonance);
      high.Run(block, size, true);
    }
    for (int j = 0; j < size; ++j)
      out[from + j] += static_cast<float>(v.gain * env.At(t0 + j * (1 / sr)) * block[j]);
  }
}

std::vector<NotePlan> Plan(const SoundDescription& d, const SoundVoice& v, size_t voiceIndex) {
  // Transpose counts semitones and detune hundredths of one, so a transpose of 12 doubles the
  // pitch. The bend below moves only the end pitch.
  const double shift = std::exp2(d.transpose / 12.0 + v.detune / 1200.0);
  const double bend = std::exp2(v.bend / 12.0);
  // Voices and their notes get different seeds by default, so noises that sound together do not
  // merely double one another. The arithmetic wraps, being unsigned.
  const uint32_t seed = v.seed ? *v.seed : static_cast<uint32_t>(voiceIndex + 1) * 0x9e3779b9u;
  std::vector<NotePlan> plans;
  if (v.notes.empty()) {
    // By default the key is held until the release just fits before the clip's end: length 1,
    // start 0.2 and release 0.3 give 0.5 s. A longer release gives 0.
    double gate = v.hold ? *v.hold : std::max(0.0, double{d.length} - v.start - v.env.release);
    double from = v.freqFrom ? *v.freqFrom * shift : 0;
    double to = v.freqFrom ? *v.freqTo * shift * bend : 0;
    plans.push_back({v.start, gate, from, to, seed});
  } else {
    for (size_t i = 0; i < v.notes.size(); ++i) {
      const SoundNote& n = v.notes[i];
      double f = n.freq * shift;
      plans.push_back({v.start + n.at, v.hold ? *v.hold : n.hold, f, f * bend,
                       seed + static_cast<uint32_t>(i) * 0x85ebca6bu});
    }
  }
  return plans;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

void SoundVoice::Read(RecordReader& r) {
  r.Ignore("comment");
  std::string name;
  if (r.Read("wave", name)) {
    auto it = std::find_if(std::begin(kWaveNames), std::end(kWaveNames),
                           [&](const auto& w) { return name == w.first; });
    if (it == std::end(kWaveNames))
      r.FailAt("wave",
               "unknown wave \"" + name + "\" (expected sine, square, triangle, saw or noise)");
    wave = it->second;
  }
  if (r.Read("gain", gain)) RequireRange(r, "gain", gain, 0, 4);
  std::vector<float> e;
  if (r.Read("env", e)) {
    if (e.size() != 4) r.FailAt("env", "expected [attack, decay, sustain, release]");
    for (float s : e) RequireRange(r, "env", s, 0, kMaxLength);
    if (e[2] > 1) r.FailAt("env", "the sustain level must be between 0 and 1");
    env = {e[0], e[1], e[2], e[3]};
  }
  if (r.Read("start", start)) RequireRange(r, "start", start, 0, kMaxLength);
  float value = 0;
  if (r.Read("hold", value)) {
    RequireRange(r, "hold", value, 0, kMaxLength);
    hold = value;
  }
  nlohmann::json j;
  bool hasFreq = r.Read("freq", j);
  if (hasFreq) {
    float from = 0, to = 0;
    ReadSweep(r, "freq", j, 1, kMaxFreq, from, to);
    freqFrom = from;
    freqTo = to;
  }
  std::string text;
  // The pitch keys are all read before they are checked against one another, so an error can name
  // a wrong combination, such as a step without notes.
  bool hasNotes = r.Read("notes", text);
  float step = 0;
  bool hasStep = r.Read("step", step);
  int repeat = 1;
  bool hasRepeat = r.Read("repeat", repeat);
  if (hasFreq && hasNotes) r.FailAt("notes", "give either \"freq\" or \"notes\", not both");
  if (!hasFreq && !hasNotes && wave != SoundWave::Noise)
    r.FailAt("freq", "missing (give \"freq\" or \"notes\")");
  if (hasNotes) {
    if (!hasStep) r.FailAt("step", "missing: notes need the seconds per step");
    RequireRange(r, "step", step, 0.001, kMaxLength);
    RequireRange(r, "repeat", repeat, 1, 256);
    notes = ParseNotes(r, text, step, repeat);
  } else {
    if (hasStep) r.FailAt("step", "only used with \"notes\"");
    if (hasRepeat) r.FailAt("repeat", "only used with \"notes\"");
  }
  if (r.Read("detune", detune)) RequireRange(r, "detune", detune, -1200, 1200);
  if (r.Read("bend", bend)) RequireRange(r, "bend", bend, -48, 48);
  if (r.Read("sweep", value)) {
    RequireRange(r, "sweep", value, 0.001, kMaxLength);
    sweep = value;
  }
  if (r.Read("duty", duty)) RequireRange(r, "duty", duty, 0.01, 0.99);
  if (r.Read("partials", j)) {
    if (wave == SoundWave::Noise) r.FailAt("partials", "noise has no pitch to multiply");
    partials = ReadPartials(r, j);
  }
  std::vector<float> vib;
  if (r.Read("vibrato", vib)) {
    if (vib.size() != 2) r.FailAt("vibrato", "expected [rate hz, depth semitones]");
    RequireRange(r, "vibrato", vib[0], 0, 50);
    RequireRange(r, "vibrato", vib[1], 0, 12);
    vibratoRate = vib[0];
    vibratoDepth = vib[1];
  }
  if (r.Read("lowpass", j)) ReadSweep(r, "lowpass", j, 10, kMaxFreq, lowpassFrom, lowpassTo);
  if (r.Read("highpass", j)) ReadSweep(r, "highpass", j, 10, kMaxFreq, highpassFrom, highpassTo);
  if (r.Read("resonance", resonance)) RequireRange(r, "resonance", resonance, 0.1, 20);
  // Read as 64 bits so that the range check sees a negative or oversized seed before it is
  // narrowed.
  int64_t s = 0;
  if (r.Read("seed", s)) {
    RequireRange(r, "seed", static_cast<double>(s), 0, 4294967295.0);
    seed = static_cast<uint32_t>(s);
  }
}

// A clip either names a base and gives only variations of it, or stands alone and needs a length
// and voices. SoundBank::Parse later joins the two kinds.
void SoundDescription::Read(RecordReader& r) {
  r.Ignore("comment");
  if (r.Read("base", base)) {
    if (base.empty()) r.FailAt("base", "must name a clip");
    for (const char* key : {"voices", "echo", "loop"})
      if (r.Has(key)) r.FailAt(key, "a clip with a \"base\" takes this from its base");
    if (r.Read("length", length)) RequireRange(r, "length", length, 0.001, kMaxLength);
  } else {
    if (!r.Read("length", length)) r.FailAt("length", "missing");
    RequireRange(r, "length", length, 0.001, kMaxLength);
    std::vector<float> echo;
    if (r.Read("echo", echo)) {
      if (echo.size() != 2) r.FailAt("echo", "expected [delay s, feedback]");
      RequireRange(r, "echo", echo[0], 0.001, 2);
      RequireRange(r, "echo", echo[1], 0, 0.9);
      echoDelay = echo[0];
      echoFeedback = echo[1];
    }
    r.Read("loop", loop);
    if (!r.Read("voices", voices) || voices.empty()) r.FailAt("voices", "needs at least one voice");
    if (voices.size() > kMaxVoices)
      r.FailAt("voices", "more than " + std::to_string(kMaxVoices) + " voices");
    // Adds up the sounding time to be rendered, releases included: 100 notes of 0.5 s with a 0.5 s
    // release come to 100 s. A voice with neither notes nor hold counts as the clip's whole
    // length, since Plan stretches it to the end.
    double noteSeconds = 0;
    for (size_t i = 0; i < voices.size(); ++i) {
      const SoundVoice& v = voices[i];
      if (v.start >= length)
        throw DataError(r.file(),
                        JoinFieldPath(r.path(), "voices[" + std::to_string(i) + "].start"),
                        "starts after the clip ends");
      double release = v.env.release;
      if (v.notes.empty()) noteSeconds += v.hold ? *v.hold + release : length;
      for (const SoundNote& n : v.notes) noteSeconds += (v.hold ? *v.hold : n.hold) + release;
    }
    if (noteSeconds > kMaxNoteSeconds)
      r.FailAt("voices", "more than " + Number(kMaxNoteSeconds) + " s of notes in all");
  }
  if (r.Read("gain", gain)) RequireRange(r, "gain", gain, 0, 4);
  if (r.Read("transpose", transpose)) RequireRange(r, "transpose", transpose, -48, 48);
}

SoundDescription SoundDescription::Parse(const nlohmann::json& j, const std::string& file,
                                         const std::string& path) {
  SoundDescription d;
  RecordReader::ReadRecord(j, d, file, path);
  return d;
}

std::vector<int16_t> Synthesize(const SoundDescription& d) {
  const double sr = kSoundSampleRate;
  const size_t length = static_cast<size_t>(std::max(1L, std::lround(d.length * sr)));
  // A loop renders what rings past its end too, and folds it back onto the start.
  size_t total = length;
  std::vector<std::vector<NotePlan>> plans;
  for (size_t i = 0; i < d.voices.size(); ++i) {
    plans.push_back(Plan(d, d.voices[i], i));
    if (!d.loop) continue;
    for (const NotePlan& n : plans.back()) {
      double end = std::min<double>(n.at + n.gate + d.voices[i].env.release, d.length + kMaxLength);
      total = std::max(total, static_cast<size_t>(std::ceil(end * sr)) + 1);
    }
  }
  if (d.loop && d.echoFeedback > 0) {
    // Counts the echoes until one falls to a thousandth: feedback 0.5 gives 9.97, so 10 repeats,
    // and with a delay of 0.2 s the buffer grows by 2 s. The growth stops at 10 s.
    double repeats = std::ceil(std::log(1e-3) / std::log(d.echoFeedback));
    total += static_cast<size_t>(std::min(repeats * d.echoDelay, 10.0) * sr);
  }
  std::vector<float> mix(total, 0.f);
  for (size_t i = 0; i < d.voices.size(); ++i)
    for (const NotePlan& n : plans[i]) RenderNote(mix, d.voices[i], n);
  if (d.echoFeedback > 0) {
    size_t delay = static_cast<size_t>(std::max(1L, std::lround(d.echoDelay * sr)));
    // Must run forwards: mix[k - delay] already holds its own echoes, so one pass makes the whole
    // series. With feedback 0.5, a single peak returns at 0.5, 0.25, 0.125 and so on.
    for (size_t k = delay; k < mix.size(); ++k) mix[k] += d.echoFeedback * mix[k - delay];
  }
  if (d.loop) {
    // Comes after the echo so that the echo's tail wraps too. A tail longer than the clip goes
    // round again: with length 100, sample 250 lands on 50.
    for (size_t k = length; k < mix.size(); ++k) mix[k % length] += mix[k];
  } else {
    // The loop below counts back from the end, so the last sample becomes exactly 0.
    size_t fade = std::min(length, static_cast<size_t>(kEndFade * sr));
    for (size_t k = 0; k < fade; ++k)
      mix[length - 1 - k] *= static_cast<float>(k) / static_cast<float>(fade);
  }
  std::vector<int16_t> out(length);
  for (size_t k = 0; k < length; ++k) {
    float s = mix[k] * d.gain;
    // Clipping comes before the conversion, because converting a float outside the range of
    // int16_t is undefined.
    s = s > 1 ? 1 : s < -1 ? -1 : s;
    out[k] = static_cast<int16_t>(s * 32767 + (s < 0 ? -0.5f : 0.5f));  // rounds half away
  }
  return out;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + bytes);
  PutTag(out, "RIFF");
  // The RIFF size counts what follows it: 36 of the 44 header bytes, and the samples.
  PutU32(out, 36 + bytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, static_cast<uint32_t>(sampleRate));
  PutU32(out, static_cast<uint32_t>(sampleRate) * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, bytes);
  for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

// Reads all clips before resolving any base, so a clip may name a base that comes later in the
// file. The first error throws, and no partial bank is returned.
SoundBank SoundBank::Parse(const nlohmann::json& j, const std::string& file) {
  RecordReader r(j, file);
  r.Ignore("comment");
  nlohmann::json clips;
  if (!r.Read("clips", clips)) r.FailAt("clips", "missing");
  if (!clips.is_object()) r.FailAt("clips", "expected an object of clips by name");
  r.Finish();
  std::map<std::string, SoundDescription> raw;
  for (auto it = clips.begin(); it != clips.end(); ++it) {
    if (it.key().empty()) r.FailAt("clips", "a clip has an empty name");
    raw[it.key()] = SoundDescription::Parse(*it, file, "clips." + it.key());
  }
  SoundBank bank;
  for (const auto& [name, own] : raw) {
    // Follow the bases to a clip with voices, then apply the variations from there outwards.
    std::vector<const SoundDescription*> chain{&own};
    // Holds the clip's own name from the start, so a clip based on itself is caught at once. No
    // name enters twice, so the walk ends.
    std::set<std::string> seen{name};
    std::string at = name;
    while (!chain.back()->base.empty()) {
      const std::string& base = chain.back()->base;
      auto found = raw.find(base);
      if (found == raw.end())
        throw DataError(file, "clips." + at + ".base", "no clip named \"" + base + "\"");
      if (!seen.insert(base).second)
        throw DataError(file, "clips." + at + ".base", "\"" + base + "\" leads back to itself");
      chain.push_back(&found->second);
      at = base;
    }
    SoundDescription d = *chain.back();
    // Goes from the clip next to the voices out to the named one. Transposes add and gains
    // multiply, so 0.5 over a base of 0.8 gives 0.4; the length set nearest the named clip wins.
    for (size_t i = chain.size() - 1; i-- > 0;) {
      d.transpose += chain[i]->transpose;
      d.gain *= chain[i]->gain;
      if (chain[i]->length > 0) d.length = chain[i]->length;
    }
    // Each clip passed this limit alone, but the sum can exceed it: 30 over 30 makes 60.
    if (std::abs(d.transpose) > 48)
      throw DataError(file, "clips." + name + ".transpose",
                      "shifts its base beyond 48 semitones in all");
    // A variation can shorten its base, so the check made on the base's own length is repeated
    // against the final one.
    for (size_t i = 0; i < d.voices.size(); ++i)
      if (d.voices[i].start >= d.length)
        throw DataError(file, "clips." + name + ".length",
                        "ends before voice " + std::to_string(i) + " of its base starts");
    bank.clips_[name] = std::move(d);
  }
  return bank;
}

// On failure the returned bank is empty and error holds the reason; on success error is not
// written.
SoundBank SoundBank::Load(std::string_view resourcePath, std::string& error) {
  JsonResource res = Resources::LoadJson(resourcePath);
  if (!res.ok) {
    error = res.error;
    return {};
  }
  try {
    return Parse(res.json, res.file);
  } catch (const DataError& e) {
    error = e.what();
  } catch (const std::exception& e) {  // a value the checks above let through; never fatal
    error = res.file + ": " + e.what();
  }
  return {};
}

std::vector<std::string> SoundBank::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, d] : clips_) names.push_back(name);
  return names;
}

const SoundDescription* SoundBank::Find(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

// Renders on the first request and keeps the result, so that call takes the full rendering time
// and later ones only a lookup. An unknown name gives null and stores nothing. rendered_ is
// changed without a lock, so calls must not overlap.
const std::vector<int16_t>* SoundBank::Samples(const std::string& name) {
  if (auto it = rendered_.find(name); it != rendered_.end()) return &it->second;
  const SoundDescription* d = Find(name);
  if (!d) return nullptr;
  return &rendered_.emplace(name, Synthesize(*d)).first->second;
}

}  // namespace cascade
