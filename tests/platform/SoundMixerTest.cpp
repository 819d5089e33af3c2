// The clip mix: headroom and the soft limiter keep any pile-up of clips off full scale, while a
// single clip passes unbent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/SoundMixer.h"
#include "platform/SoundSynth.h"

namespace cascade {
namespace {

// Clips are handed to a SoundMixer by Play and summed by Mix into a buffer that already holds the
// music, and the resulting samples are checked for level and for clipping. Mix works in place, so
// a buffer of zeros stands for no music. The sum is scaled by the headroom and passed through
// Limit, which is linear up to the knee and then bends towards a ceiling. This helper counts
// samples at either end of the 16-bit range, which a limited mix must never contain.
int FullScale(const std::vector<int16_t>& s) {
  int n = 0;
  for (int16_t v : s) n += v >= 32767 || v <= -32767;
  return n;
}

TEST(SoundMixerTest, TheLimiterIsLinearToTheKneeAndNeverReachesFullScale) {
  const float knee = SoundMixer::kKnee, ceiling = SoundMixer::kCeiling;
  EXPECT_EQ(SoundMixer::Limit(0), 0);
  EXPECT_EQ(SoundMixer::Limit(0.3f), 0.3f);
  EXPECT_EQ(SoundMixer::Limit(-knee), -knee);
  // NaN has to give silence: it compares false with everything, so ordinary range checks would let
  // it through.
  EXPECT_EQ(SoundMixer::Limit(NAN), 0);
  // Below any value the limiter can return, so the first comparison passes.
  float last = -2;
  for (float x = -50; x <= 50; x += 0.01f) {
    const float y = SoundMixer::Limit(x);
    EXPECT_GE(y, last) << x;  // rising, so loud stays louder than soft
    EXPECT_LE(std::abs(y), ceiling) << x;
    // The curve is the same for both signs, otherwise limiting would shift the waveform off
    // centre.
    EXPECT_NEAR(SoundMixer::Limit(-x), -y, 1e-6f) << x;
    last = y;
  }
  // No step at the knee.
  EXPECT_NEAR(SoundMixer::Limit(knee + 1e-4f), knee, 2e-4f);
  EXPECT_LT(SoundMixer::Limit(1e9f) * 32767, 32767);
}

TEST(SoundMixerTest, ClipsPiledUpNeverHitFullScale) {
  // Four full-scale square waves at once on top of loud music: 10 × full scale summed.
  const size_t n = 4410;
  std::vector<int16_t> square(n), music(n);
  for (size_t i = 0; i < n; ++i) {
    // Switches between the two extremes every 50 samples. The four copies run in step, so their
    // peaks add up fully.
    square[i] = (i / 50) % 2 ? 32767 : -32768;
    music[i] = static_cast<int16_t>(20000 * std::sin(static_cast<double>(i) * 0.05));
  }
  SoundMixer mixer;
  for (int k = 0; k < 4; ++k) mixer.Play(square.data(), n, 1);
  // Mix overwrites its buffer, so it gets a copy of the music.
  std::vector<int16_t> stream = music;
  mixer.Mix(stream.data(), n);
  EXPECT_EQ(FullScale(stream), 0);
  int16_t peak = 0;
  for (int16_t v : stream) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  EXPECT_GT(peak, 30000) << "limited, not muted";
  // The mix is exactly as long as the clips, so each voice is used up by this one call.
  EXPECT_EQ(mixer.Voices(), 0u) << "the clips ended";
}

TEST(SoundMixerTest, OneClipPassesScaledByTheHeadroomAndVoicesEndOnTheirOwn) {
  std::vector<int16_t> clip{10000, -10000, 20000, 5};
  SoundMixer mixer;
  mixer.Play(clip.data(), clip.size(), 0.5f);
  mixer.Play(nullptr, 4, 1);      // nothing
  mixer.Play(clip.data(), 4, 0);  // silent: not started
  EXPECT_EQ(mixer.Voices(), 1u);
  std::vector<int16_t> stream(3, 0);
  mixer.Mix(stream.data(), stream.size());
  // Samples are divided by 32768 on the way in and multiplied by 32767 on the way out, hence the
  // last factor. These levels stay below the knee, so the result is exactly linear.
  const float h = SoundMixer::kHeadroom * 0.5f * 32767.f / 32768.f;
  EXPECT_EQ(stream, (std::vector<int16_t>{static_cast<int16_t>(std::lround(10000 * h)),
                                          static_cast<int16_t>(std::lround(-10000 * h)),
                                          static_cast<int16_t>(std::lround(20000 * h))}));
  // Three of the four samples have been played, so the voice is kept for the last one, and the
  // next block finishes it.
  EXPECT_EQ(mixer.Voices(), 1u);
  std::vector<int16_t> rest(3, 0);
  mixer.Mix(rest.data(), rest.size());
  EXPECT_EQ(rest[1], 0) << "past the clip's end: silence";
  EXPECT_EQ(mixer.Voices(), 0u);
  // The sound level scales the clips; at 0 only the music is left.
  mixer.Play(clip.data(), clip.size(), 1);
  // Set after Play, so the level applies while mixing and also reaches clips already started. The
  // music does not follow it but still gets the headroom.
  mixer.SetGain(0);
  std::vector<int16_t> music{1000, 1000, 1000, 1000};
  mixer.Mix(music.data(), music.size());
  EXPECT_EQ(music[0],
            static_cast<int16_t>(std::lround(1000 * SoundMixer::kHeadroom * 32767.f / 32768.f)));
}

TEST(SoundMixerTest, AFullBankMakesWayForTheNewestClip) {
  std::vector<int16_t> longClip(1000, 100), newest(1000, 3000);
  SoundMixer mixer;
  for (size_t k = 0; k < SoundMixer::kMaxVoices; ++k) mixer.Play(longClip.data(), 1000, 1);
  // One clip more than the bank holds: it replaces an old voice instead of being dropped.
  mixer.Play(newest.data(), 1000, 1);
  EXPECT_EQ(mixer.Voices(), SoundMixer::kMaxVoices);
  std::vector<int16_t> stream(1, 0);
  mixer.Mix(stream.data(), 1);
  // Fifteen old voices of 100 and the new one of 3000 sum to 4500. Had the new clip been refused,
  // the sum would be only 1600.
  const float h = SoundMixer::kHeadroom / 32768.f * 32767.f;
  EXPECT_EQ(stream[0], static_cast<int16_t>(std::lround(
                           SoundMixer::Limit((15 * 100 + 3000) * h / 32767.f) * 32767.f)));
}

TEST(SoundMixerTest, TheShippedSwapAndMatchClipsTogetherStayClean) {
  // A swap, its match and the cascade after it: the loudest clips, started close together.
  std::ifstream in(std::filesystem::path(CASCADE_TEST_DATA) / "Sounds" / "clips.json");
  ASSERT_TRUE(in);
  SoundBank bank = SoundBank::Parse(nlohmann::json::parse(in), "Sounds/clips.json");
  SoundMixer mixer;
  std::vector<int16_t> out;
  const char* clips[] = {"destroy1",
                         "destroy2",
                         "destroy3",
                         "drop",
                         "drop1",
                         "drop2",
                         "block_destroy",
                         "strippedExplosion",
                         "explosion2",
                         "colorBombExpl",
                         "appearStipedColorBomb",
                         "destroyPackage"};
  const size_t block = 256;
  // Each clip starts 256 samples after the one before, so longer clips overlap, and later rounds
  // start them again over whatever is still sounding. Three rounds of 12 clips give 36 blocks, or
  // 9216 samples.
  for (int round = 0; round < 3; ++round)
    for (const char* name : clips) {
      const std::vector<int16_t>* s = bank.Samples(name);
      ASSERT_NE(s, nullptr) << name;
      mixer.Play(s->data(), s->size(), 1);
      std::vector<int16_t> chunk(block, 0);
      mixer.Mix(chunk.data(), block);
      out.insert(out.end(), chunk.begin(), chunk.end());
    }
  EXPECT_EQ(FullScale(out), 0);
}

}  // namespace
}  // namespace cascade
