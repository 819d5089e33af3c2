// The synthesizer: sizes, levels and pitch of rendered clips, clip files and their mistakes, the
// shipped clips, and synthesized clips reaching the SDL mixer.
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Resources.h"
#include "platform/SoundSynth.h"
#include "platform/sdl/SdlAudio.h"
#include "sdl/SdlTestSupport.h"

namespace cascade {
namespace {

namespace fs = std::filesystem;

// Takes a clip through the same two steps a shipped one needs, parsing and then synthesis. The
// name "test.json" only serves as the file to blame when the description is rejected.
std::vector<int16_t> Render(const std::string& clip) {
  return Synthesize(SoundDescription::Parse(nlohmann::json::parse(clip), "test.json"));
}

// Scans samples from up to but not including to and returns the largest magnitude as a fraction of
// 32767, so full scale reads 1.0. The default end is cut to the clip's size. A stretch that starts
// past the end reads as 0, the same as silence, so a silence check also needs the clip to be long
// enough. The result is exactly 0 only when each sample is 0, which lets tests compare it with
// EXPECT_EQ.
double Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(int{s[i]}));
  return peak / 32767.0;
}

/// The pitch of a stretch of samples, from its zero crossings (pure tones only).
double Pitch(const std::vector<int16_t>& s, double fromSeconds, double toSeconds) {
  // The end must lie after the start: both are unsigned and their difference is the divisor below.
  size_t from = static_cast<size_t>(fromSeconds * kSoundSampleRate);
  size_t to = std::min(s.size(), static_cast<size_t>(toSeconds * kSoundSampleRate));
  int crossings = 0;
  // A pure tone changes sign twice per cycle, and a sample of 0 counts as positive. One second of
  // 440 Hz gives about 880 crossings, halved to 440.
  for (size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  // The shorter the stretch, the coarser the answer. Over 0.05 s one crossing more or less moves
  // the result by 10 Hz, over a full second by only 0.5 Hz, and the tolerances in the tests follow
  // from that.
  return crossings / 2.0 / ((to - from) / double(kSoundSampleRate));
}

TEST(SoundSynthTest, LengthAndPeakFollowTheDescription) {
  struct Case {
    const char* clip;
    size_t samples;
    double peak;
  };
  // The sample count is the length times 44100, so 0.25 s gives 11025. The expected peak is clip
  // gain times voice gain times sustain level: 0.5 * 0.8 = 0.4 in the second row, and 1 * 0.5 in
  // the third. The attack and decay are 0, so the sustain level holds from the first sample.
  const Case cases[] = {
      {R"({"length": 0.5, "voices": [{"freq": 440, "env": [0, 0, 1, 0], "gain": 0.5}]})", 22050,
       0.5},
      {R"({"length": 0.25, "gain": 0.5,
           "voices": [{"wave": "triangle", "freq": 300, "env": [0, 0, 1, 0], "gain": 0.8}]})",
       11025, 0.4},
      {R"({"length": 0.1, "voices": [{"freq": 200, "env": [0, 0, 0.5, 0], "gain": 1}]})", 4410,
       0.5},
      // Layers add up; past full scale the level is clipped, never wrapped round.
      {R"({"length": 0.2, "voices": [{"freq": 200, "env": [0, 0, 1, 0], "gain": 0.7},
                                     {"freq": 200, "env": [0, 0, 1, 0], "gain": 0.7}]})",
       8820, 1.0},
      // Notes past the end are cut: the length alone sets the size.
      {R"({"length": 0.3, "voices": [{"notes": "A4 C5 E5 A5", "step": 0.2, "env": [0, 0, 1, 0],
                                    "gain": 0.3}]})",
       13230, 0.3},
  };
  for (const Case& c : cases) {
    auto s = Render(c.clip);
    EXPECT_EQ(s.size(), c.samples) << c.clip;
    // The tolerance leaves room for a wave whose highest sample does not fall exactly on its
    // crest.
    EXPECT_NEAR(Peak(s), c.peak, 0.02) << c.clip;
  }
  // Index 3 is the row with two layers of 0.7, which add up to 1.4. Rows added above it would
  // shift this index. The allowed range leaves out -32768, so clipping has to be the same on both
  // sides.
  auto clipped = Render(cases[3].clip);
  EXPECT_TRUE(std::all_of(clipped.begin(), clipped.end(),
                          [](int16_t v) { return v >= -32767 && v <= 32767; }));
}

TEST(SoundSynthTest, PitchesSweepsAndNotesSoundWhereTold) {
  auto steady = Render(R"({"length": 1, "voices": [{"freq": 440, "env": [0, 0, 1, 0]}]})");
  EXPECT_NEAR(Pitch(steady, 0, 1), 440, 2);

  auto falling = Render(R"({"length": 1, "voices": [{"freq": [880, 220], "env": [0, 0, 1, 0]}]})");
  // The pitch keeps gliding during the measured stretch and one crossing is worth 10 Hz here,
  // hence the wide tolerance at both ends of the sweep.
  EXPECT_NEAR(Pitch(falling, 0, 0.05), 880, 40);
  EXPECT_NEAR(Pitch(falling, 0.95, 1), 220, 20);
  auto rising = Render(
      R"({"length": 1, "voices": [{"freq": [220, 880], "sweep": 0.5, "env": [0, 0, 1, 0]}]})");
  // With a sweep of 0.5 s, the first 0.05 s covers a tenth of the glide, so the average is still
  // close to 220.
  EXPECT_LT(Pitch(rising, 0, 0.05), 260);
  EXPECT_NEAR(Pitch(rising, 0.6, 1), 880, 5) << "the glide ends after its sweep";

  auto up =
      Render(R"({"length": 1, "transpose": 12, "voices": [{"freq": 440, "env": [0, 0, 1, 0]}]})");
  // Transpose counts semitones: 12 of them double 440 to 880.
  EXPECT_NEAR(Pitch(up, 0, 1), 880, 3);

  // A4 for two steps, a rest, then A5: the hold keeps the note, the rest is silent.
  auto line = Render(R"({"length": 1, "voices": [{"notes": "A4 - . A5", "step": 0.25,
                                                   "env": [0, 0, 1, 0], "gain": 0.5}]})");
  EXPECT_NEAR(Pitch(line, 0, 0.5), 440, 3);
  // The rest is the third step of 0.25 s, from 0.5 s to 0.75 s, or samples 22050 to 33075. Ten
  // samples are left out at each end so that rounding at a step boundary does not matter.
  EXPECT_EQ(Peak(line, 22050 + 10, 33075 - 10), 0);
  EXPECT_NEAR(Pitch(line, 0.75, 1), 880, 5);

  auto chord = Render(R"({"length": 0.5, "voices": [{"notes": "C4+E4+G4", "step": 0.5,
                                                    "env": [0, 0, 1, 0], "gain": 0.2}]})");
  // Two notes at gain 0.2 can add up to 0.4 at most, so a higher peak proves that the third one
  // sounds as well.
  EXPECT_GT(Peak(chord), 0.4) << "a chord sounds all its notes";
}

TEST(SoundSynthTest, EnvelopeStartAndLoopPlaceTheSound) {
  // Held 0.1 s from 0.2 s, released over 0.05 s: silent before and after.
  auto s = Render(R"({"length": 0.6, "voices": [{"freq": 500, "start": 0.2, "hold": 0.1,
                                                "env": [0.01, 0.02, 0.5, 0.05], "gain": 0.8}]})");
  // The start of 0.2 s is sample 8820.
  EXPECT_EQ(Peak(s, 0, 8820), 0);
  // The attack of 0.01 s lasts 441 samples, so the peak of 0.8 falls at the end of this stretch.
  EXPECT_NEAR(Peak(s, 8820, 8820 + 441), 0.8, 0.05) << "the attack reaches full level";
  // The decay ends at 0.23 s (sample 10143) and the hold at 0.3 s (sample 13230). The stretch lies
  // between the two, where the level is 0.5 * 0.8 = 0.4.
  EXPECT_NEAR(Peak(s, 11000, 13000), 0.4, 0.03) << "then sustains";
  // The release ends at 0.3 + 0.05 = 0.35 s. The check begins a millisecond later.
  EXPECT_EQ(Peak(s, static_cast<size_t>(0.351 * kSoundSampleRate)), 0);

  // A note ringing past the end of a loop comes back at its start.
  const char* ringing = R"({"length": 0.5, "loop": LOOP, "voices": [{"freq": 300, "start": 0.4,
                            "hold": 0.2, "env": [0, 0, 1, 0], "gain": 0.5}]})";
  // LOOP is a marker of four letters that must be replaced before the text is valid JSON. The two
  // clips then differ in nothing but the loop flag.
  auto text = [&](const char* loop) {
    std::string t = ringing;
    t.replace(t.find("LOOP"), 4, loop);
    return t;
  };
  auto open = Render(text("false")), looped = Render(text("true"));
  EXPECT_EQ(Peak(open, 0, 4000), 0);
  // The note runs from 0.4 s to 0.6 s in a clip of 0.5 s, so its last 0.1 s, 4410 samples, lands
  // on the start. The first 4000 samples lie inside that tail, and 4500 to 17000 lie between it
  // and the note's own start at 17640.
  EXPECT_NEAR(Peak(looped, 0, 4000), 0.5, 0.02);
  EXPECT_EQ(Peak(looped, 4500, 17000), 0);
  // Looping folds the tail back and does not lengthen the clip.
  EXPECT_EQ(looped.size(), open.size());

  // An echo repeats a short blip, weaker by the feedback each time.
  auto echo = Render(R"({"length": 0.35, "echo": [0.1, 0.5],
                         "voices": [{"freq": 1000, "hold": 0.02, "env": [0, 0, 1, 0]}]})");
  // The blip lasts 882 samples and the echo delay is 4410, so the repeats do not overlap. With a
  // feedback of 0.5 each is half the one before: 0.25 at 0.1 s, then 0.125 at 0.2 s.
  EXPECT_NEAR(Peak(echo, 4410, 4410 + 882), 0.25, 0.02);
  EXPECT_NEAR(Peak(echo, 8820, 8820 + 882), 0.125, 0.02);
}

TEST(SoundSynthTest, SameDescriptionGivesSameSamples) {
  // Mixes noise, glides, filters, vibrato and echo, so that state carried over from one render to
  // the next would show up as a difference between the two.
  const char* clip = R"({"length": 0.4, "echo": [0.05, 0.3], "voices": [
      {"wave": "noise", "freq": [3000, 200], "lowpass": [5000, 300], "gain": 0.4},
      {"wave": "saw", "notes": "C4 E4 G4", "step": 0.1, "vibrato": [6, 0.3], "gain": 0.2},
      {"wave": "square", "freq": [900, 300], "duty": 0.3, "highpass": 400, "gain": 0.2}]})";
  auto a = Render(clip), b = Render(clip);
  EXPECT_EQ(a, b);
  std::string other = clip;
  // The replaced text is 11 characters long and occurs only in the noise voice, so the seed goes
  // there and nothing else changes.
  other.replace(other.find("\"gain\": 0.4"), 11, "\"gain\": 0.4, \"seed\": 77");
  EXPECT_NE(Render(other), a) << "the seed picks the noise";
}

TEST(SoundSynthTest, WavHoldsTheSamples) {
  std::vector<int16_t> samples{0, 1000, -1000, 32767};
  auto wav = EncodeWav(samples);
  // A plain WAV header takes 44 bytes, and four 16-bit samples take 8 more.
  ASSERT_EQ(wav.size(), 44u + 8);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
  // The sample rate is stored at offset 24 with its lowest byte first. Three bytes are enough to
  // hold 44100.
  EXPECT_EQ(wav[24] | wav[25] << 8 | wav[26] << 16, kSoundSampleRate);
  // Sample 2 starts at 44 + 2 * 2 = 48. A negative value shows that the sign survives the split
  // into bytes.
  EXPECT_EQ(static_cast<int16_t>(wav[48] | wav[49] << 8), -1000);
}

TEST(SoundSynthTest, VariantsTakeTheirBaseShifted) {
  // The variants build on each other. "higher" is 400 Hz up an octave, 800 Hz, at 0.5 * 0.5 =
  // 0.25. "highest" adds 7 semitones to that, 19 in all, for about 1199 Hz, and replaces the
  // length.
  SoundBank bank = SoundBank::Parse(nlohmann::json::parse(R"({"clips": {
      "tone": {"length": 0.5, "voices": [{"freq": 400, "env": [0, 0, 1, 0], "gain": 0.5}]},
      "higher": {"base": "tone", "transpose": 12, "gain": 0.5},
      "highest": {"base": "higher", "transpose": 7, "length": 0.25}}})"),
                                    "clips.json");
  // Names come back sorted, not in the order the clips are written.
  EXPECT_EQ(bank.Names(), (std::vector<std::string>{"higher", "highest", "tone"}));
  const auto* higher = bank.Samples("higher");
  ASSERT_TRUE(higher);
  EXPECT_NEAR(Pitch(*higher, 0, 0.5), 800, 4);
  EXPECT_NEAR(Peak(*higher), 0.25, 0.01);
  const auto* highest = bank.Samples("highest");
  ASSERT_TRUE(highest);
  EXPECT_EQ(highest->size(), 11025u);
  EXPECT_NEAR(Pitch(*highest, 0, 0.25), 800 * std::exp2(7 / 12.0), 8);
  // Compares addresses, not contents: the second request must return the buffer made by the first.
  // It also shows that rendering "highest" in between did not move it.
  EXPECT_EQ(bank.Samples("higher"), higher) << "rendered once";
  EXPECT_EQ(bank.Samples("none"), nullptr);
}

TEST(SoundSynthTest, MistakesNameTheFileAndField) {
  struct Case {
    const char* clips;
    const char* field;
  };
  // Each row holds the value of "clips" and the path the error must name. List elements are
  // counted from 0, so a mistake in the second voice is reported under voices[1]. Where two clips
  // name each other as base, the error lands on c.
  const Case cases[] = {
      {R"({"a": {"voices": [{"freq": 440}]}})", "clips.a.length"},
      {R"({"a": {"length": 0, "voices": [{"freq": 440}]}})", "clips.a.length"},
      {R"({"a": {"length": 1}})", "clips.a.voices"},
      {R"({"a": {"length": 1, "voices": [{"wave": "organ", "freq": 440}]}})",
       "clips.a.voices[0].wave"},
      {R"({"a": {"length": 1, "voices": [{"wave": "sine"}]}})", "clips.a.voices[0].freq"},
      {R"({"a": {"length": 1, "voices": [{"freq": [440, 0]}]}})", "clips.a.voices[0].freq"},
      {R"({"a": {"length": 1, "voices": [{"freq": "high"}]}})", "clips.a.voices[0].freq"},
      {R"({"a": {"length": 1, "voices": [{"freq": 440, "env": [0.1, 0.1, 0.5]}]}})",
       "clips.a.voices[0].env"},
      {R"({"a": {"length": 1, "voices": [{"freq": 440, "env": [0.1, 0.1, 2, 0.1]}]}})",
       "clips.a.voices[0].env"},
      {R"({"a": {"length": 1, "voices": [{"freq": 440, "frq": 3}]}})", "clips.a.voices[0].frq"},
      {R"({"a": {"length": 1, "voices": [{"freq": 440}, {"freq": 440, "notes": "C4", "step": 1}]}})",
       "clips.a.voices[1].notes"},
      {R"({"a": {"length": 1, "voices": [{"notes": "C4 H4", "step": 0.1}]}})",
       "clips.a.voices[0].notes"},
      {R"({"a": {"length": 1, "voices": [{"notes": "- C4", "step": 0.1}]}})",
       "clips.a.voices[0].notes"},
      {R"({"a": {"length": 1, "voices": [{"notes": "C4"}]}})", "clips.a.voices[0].step"},
      {R"({"a": {"length": 1, "voices": [{"freq": 440, "start": 2}]}})", "clips.a.voices[0].start"},
      {R"({"a": {"length": 1, "voices": [{"wave": "noise", "partials": [[2, 1]]}]}})",
       "clips.a.voices[0].partials"},
      {R"({"a": {"length": 1, "voices": [{"freq": 440, "partials": [[2]]}]}})",
       "clips.a.voices[0].partials"},
      {R"({"a": {"length": 1, "echo": [0.1, 1.5], "voices": [{"freq": 440}]}})", "clips.a.echo"},
      // Far more notes than a clip needs would make it take ages to render.
      {R"({"a": {"length": 1, "voices": [{"notes": "C4", "step": 30, "repeat": 30}]}})",
       "clips.a.voices"},
      {R"({"b": {"base": "a"}})", "clips.b.base"},
      {R"({"b": {"base": "c"}, "c": {"base": "b"}})", "clips.c.base"},
      {R"({"a": {"length": 1, "voices": [{"freq": 440}]},
           "b": {"base": "a", "voices": [{"freq": 440}]}})",
       "clips.b.voices"},
      {R"([1, 2])", "clips"},
  };
  for (const Case& c : cases) {
    // Only the value of "clips" varies, which lets the last row put a list where an object
    // belongs.
    std::string text = std::string(R"({"clips": )") + c.clips + "}";
    try {
      SoundBank::Parse(nlohmann::json::parse(text), "bad.json");
      // Reached only when Parse accepts the text. The failure is recorded and the loop goes on, so
      // one run shows all the rows that fail.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "bad.json") << text;
      EXPECT_EQ(e.field(), c.field) << text << "\n" << e.what();
    }
  }
  // A file without any "clips" key is an error too, not an empty bank.
  EXPECT_THROW(SoundBank::Parse(nlohmann::json::parse("{}"), "bad.json"), DataError);
}

/// A temporary data root; restores the previous roots afterwards.
class SoundFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old roots have to be read before SetRoots replaces them below.
    saved_ = Resources::Roots();
    // The random number keeps test processes running at the same time apart, and the test's name
    // does so within one process.
    root_ = fs::temp_directory_path() /
            ("cascade_sounds_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "Sounds");
    Resources::SetRoots({root_});
  }
  void TearDown() override {
    Resources::SetRoots(saved_);
    // Drops documents read from the temporary folder, so that later tests do not get them from the
    // cache.
    Resources::ClearCache();
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(root_, ec);
  }
  void Write(const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next load. Earlier contents are overwritten.
    std::ofstream(root_ / "Sounds" / "clips.json", std::ios::binary) << text;
  }

  std::vector<fs::path> saved_;
  fs::path root_;
};

TEST_F(SoundFileTest, BadFilesGiveAnEmptyBankAndOneLine) {
  // A null text means that no file is written. That row must stay first, because later rows leave
  // their file behind.
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "not found"},
      {R"({"clips": {"a": {"length": 1, "voices": [{"freq": 440})", "malformed"},
      {R"({"clips": {"a": {"length": 1, "voices": [{"freq": -5}]}}})", "clips.a.voices[0].freq"},
  };
  for (const auto& [text, message] : cases) {
    // All rows use the same path, so the cache is emptied before each load to keep the previous
    // row's text out of it.
    Resources::ClearCache();
    if (text) Write(text);
    std::string error;
    SoundBank bank = SoundBank::Load("Sounds/clips", error);
    EXPECT_TRUE(bank.Names().empty());
    EXPECT_NE(error.find("clips.json"), std::string::npos) << error;
    EXPECT_NE(error.find(message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // After three failures a good file at the same path must load, with the error left empty.
  Write(R"({"clips": {"a": {"length": 0.1, "voices": [{"freq": 440}]}}})");
  Resources::ClearCache();
  std::string error;
  SoundBank bank = SoundBank::Load("Sounds/clips", error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(bank.Has("a"));
}

TEST(SoundSynthShippedTest, EveryClipRendersCleanly) {
  std::ifstream in(fs::path(CASCADE_TEST_DATA) / "Sounds" / "clips.json");
  ASSERT_TRUE(in);
  SoundBank bank;
  ASSERT_NO_THROW(bank = SoundBank::Parse(nlohmann::json::parse(in), "Sounds/clips.json"));
  // The clips the game asks for by name.
  for (const char* name :
       {"destroy", "drop", "wrongMatch", "block_destroy", "appearStipedColorBomb", "explosion",
        "explosion2", "strippedExplosion", "colorBombExpl", "destroyPackage", "complete2", "music"})
    EXPECT_TRUE(bank.Has(name)) << name;
  for (const std::string& name : bank.Names()) {
    const SoundDescription* d = bank.Find(name);
    const std::vector<int16_t>* s = bank.Samples(name);
    ASSERT_TRUE(d && s) << name;
    // Rounds to the nearest sample. Many decimal lengths have no exact binary form, and cutting
    // off the fraction could lose one sample.
    EXPECT_EQ(s->size(), static_cast<size_t>(std::lround(d->length * kSoundSampleRate))) << name;
    EXPECT_LT(Peak(*s), 0.9) << name << " is too loud";
    EXPECT_GT(Peak(*s), 0.1) << name << " is nearly silent";
  }
  const SoundDescription* music = bank.Find("music");
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->loop);
  EXPECT_GE(music->length, 8);
  EXPECT_LE(music->length, 16);
  // Starts below any sensible shift so that the first clip passes. From then on destroy1 to
  // destroy6 must each be transposed strictly higher than the one before.
  float last = -100;  // the combo set climbs
  for (int i = 1; i <= 6; ++i) {
    const SoundDescription* d = bank.Find("destroy" + std::to_string(i));
    ASSERT_TRUE(d) << i;
    EXPECT_GT(d->transpose, last) << i;
    last = d->transpose;
  }
}

TEST(SoundSynthPlaybackTest, SynthesizedClipsAndMusicPlay) {
  // SDL chooses its drivers when it is initialised, so this has to come before the front end is
  // created.
  sdltest::UseDummyDrivers();
  auto roots = Resources::Roots();
  Resources::SetRoots({CASCADE_TEST_DATA});
  Audio::Reset();
  std::string error;
  auto front = FrontEnd::Create({.headless = true}, error);
  ASSERT_TRUE(front) << error;
  if (!front->InitAudio(error)) {
    // GTEST_SKIP leaves the function at once, so the roots are restored here as well as at the
    // end.
    Resources::SetRoots(roots);
    GTEST_SKIP() << error;
  }
  // The count of playing clips belongs to the SDL backend and not to the general Audio interface,
  // hence the cast.
  auto* sdl = dynamic_cast<SdlAudio*>(Audio::Backend());
  ASSERT_NE(sdl, nullptr);
  Audio::PlayOneShot("destroy");
  EXPECT_GE(sdl->ClipsPlaying(), 1u);
  Audio::PlayMusic("music");
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  Audio::PlayMusic("music");  // already on: keeps playing
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  Audio::StopMusic();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  // The first clip may still be sounding, so the check compares with this count instead of with 0.
  const size_t before = sdl->ClipsPlaying();
  Audio::PlayOneShot("NoSuchClip");  // neither a file nor described: skipped
  EXPECT_EQ(sdl->ClipsPlaying(), before);
  // Takes things down in the reverse order of the setup: front end, audio state, roots.
  front.reset();
  Audio::Reset();
  Resources::SetRoots(roots);
}

}  // namespace
}  // namespace cascade
