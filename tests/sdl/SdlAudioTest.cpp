/*
 * Checks the decibel conversion and that playing clips that cannot be found does no harm while the
 * volume levels still reach SDL_mixer. The second test skips itself when no audio device opens.
 */
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlAudio.h"
#include "sdl/SdlTestSupport.h"

namespace cascade {
namespace {

TEST(SdlAudioTest, DecibelsBecomeLinearGain) {
  // Gain is 10^(dB / 20), so -20 gives 0.1. It is 0 from -80 down and for NaN, and capped at 1
  // above 0 dB.
  const std::pair<float, float> cases[] = {
      {0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-80, 0}, {-200, 0}, {6, 1}, {NAN, 0},
  };
  for (const auto& [db, gain] : cases) EXPECT_NEAR(SdlAudio::Gain(db), gain, 1e-4) << db;
}

TEST(SdlAudioTest, MissingClipsAreSkippedAndLevelsApply) {
  sdltest::UseDummyDrivers();
  auto roots = Resources::Roots();
  Resources::SetRoots({});
  std::string error;
  auto front = FrontEnd::Create({.headless = true}, error);
  ASSERT_TRUE(front) << error;
  if (!front->InitAudio(error)) {
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    GTEST_SKIP() << error;
  }
  EXPECT_TRUE(front->InitAudio(error));  // a second call keeps the first device
  Audio::SetFloat("SoundVolume", -80);
  Audio::SetFloat("MusicVolume", -6);
  Audio::PlayOneShot("NoSuchClip");
  Audio::PlayOneShot("NoSuchClip");
  Audio::PlayMusic("NoSuchTune");
  Audio::PlayOneShot("../escape");
  Audio::StopMusic();
  EXPECT_EQ(Mix_Volume(0, -1), 0);
  // -6 dB is a gain of about 0.501, and 0.501 × 128, the mixer's full volume, gives 64.
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  front.reset();  // takes the backend out of Audio again
  Audio::PlayOneShot("NoSuchClip");
  Resources::SetRoots(roots);
}

}  // namespace
}  // namespace cascade
