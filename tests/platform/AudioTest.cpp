// The audio front: silent without a backend, mixer levels, the played-clip log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace cascade {
namespace {

// Writes each call as one string into a vector the test owns. The front takes ownership of the
// backend, so the test reads the calls through its own vector, which must outlive the backend's
// last call.
struct FakeBackend : AudioBackend {
  std::vector<std::string>* calls;
  explicit FakeBackend(std::vector<std::string>* c) : calls(c) {}
  void PlayOneShot(const std::string& clip, float volume) override {
    // std::to_string prints six decimals, so a volume of 0.5 is recorded as 0.500000.
    calls->push_back("shot " + clip + " " + std::to_string(volume));
  }
  void PlayMusic(const std::string& clip, bool loop) override {
    calls->push_back("music " + clip + (loop ? " loop" : ""));
  }
  void StopMusic() override { calls->push_back("stop"); }
  void SetVolume(const std::string& group, float db) override {
    calls->push_back("volume " + group + " " + std::to_string(static_cast<int>(db)));
  }
};

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { Audio::Reset(); }
  void TearDown() override { Audio::Reset(); }
};

TEST_F(AudioTest, SilentFrontKeepsLevelsAndPlayedClips) {
  // An arbitrary start value that shows a failed lookup does not write to its output.
  float db = 5;
  EXPECT_FALSE(Audio::GetFloat("SoundVolume", db));
  EXPECT_EQ(db, 5) << "untouched when never set";
  Audio::SetFloat("SoundVolume", -80);
  Audio::SetFloat("MusicVolume", 0);
  ASSERT_TRUE(Audio::GetFloat("SoundVolume", db));
  EXPECT_EQ(db, -80);
  Audio::PlayOneShot("swap");
  Audio::PlayOneShot("");
  Audio::PlayOneShot("drop");
  Audio::PlayMusic("game");
  // Music stays out of the one-shot log, and taking the log empties it.
  EXPECT_EQ(Audio::TakePlayed(), (std::vector<std::string>{"swap", "drop"}));
  EXPECT_TRUE(Audio::TakePlayed().empty());
  EXPECT_EQ(Audio::CurrentMusic(), "game");

  // Clips are named by index, so ten too many push out 0 to 9 and leave 10 at the front.
  for (size_t i = 0; i < Audio::kMaxPlayed + 10; ++i) Audio::PlayOneShot(std::to_string(i));
  auto played = Audio::TakePlayed();
  ASSERT_EQ(played.size(), Audio::kMaxPlayed);
  EXPECT_EQ(played.front(), "10") << "the oldest are dropped";
  EXPECT_EQ(played.back(), std::to_string(Audio::kMaxPlayed + 9));
}

TEST_F(AudioTest, BackendGetsCallsAndTheStateSetBeforeIt) {
  std::vector<std::string> calls;
  // Level and music are set while there is no backend; attaching one replays them, the volume
  // first. Looping is the default for music, hence "map loop".
  Audio::SetFloat("MusicVolume", -80);
  Audio::PlayMusic("map");
  Audio::SetBackend(std::make_unique<FakeBackend>(&calls));
  EXPECT_EQ(calls, (std::vector<std::string>{"volume MusicVolume -80", "music map loop"}));
  // Drops the replayed calls so the next comparison holds only those forwarded live.
  calls.clear();
  Audio::PlayOneShot("win", 0.5f);
  Audio::SetFloat("SoundVolume", 0);
  Audio::StopMusic();
  EXPECT_EQ(calls, (std::vector<std::string>{"shot win 0.500000", "volume SoundVolume 0", "stop"}));
  EXPECT_EQ(Audio::TakePlayed(), (std::vector<std::string>{"win"}));
  EXPECT_EQ(Audio::CurrentMusic(), "");
  // Detaches the fake before the vector it points to goes out of scope.
  Audio::SetBackend(nullptr);
  Audio::PlayOneShot("quiet");  // silent again, still logged
  EXPECT_EQ(Audio::TakePlayed(), (std::vector<std::string>{"quiet"}));
}

}  // namespace
}  // namespace cascade
