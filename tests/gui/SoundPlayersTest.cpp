// The sound and music players, and that every clip the code asks for is described.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "HeadlessSession.h"
#include "app/ShippedData.h"
#include "core/LevelManager.h"
#include "gui/SoundPlayers.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/SoundSynth.h"
#include "platform/World.h"

namespace cascade {
namespace {

namespace fs = std::filesystem;

// Builds both players against a fresh store and mixer for each case, then reads back the volumes
// they set. The store holds 1 for on and -80 for off, and the same numbers are expected as mixer
// levels.
TEST(SoundPlayersTest, StoredLevelsReachTheMixerAtStart) {
  struct Case {
    const char* what;
    bool stored;
    int32_t sound, music;
    float soundDb, musicDb;
    bool warned;
  } cases[] = {
      {"nothing stored: on", false, 0, 0, 1, 1, false},
      {"both off", true, -80, -80, -80, -80, false},
      {"sound off, music on", true, -80, 1, -80, 1, false},
      {"out of range: on, and reported", true, 37, -81, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::UseMemory();
    Audio::Reset();
    if (c.stored) {
      PlayerPrefs::SetInt("Sound", c.sound);
      PlayerPrefs::SetInt("Music", c.music);
    }
    std::vector<std::string> log;
    // The sink writes into this case's `log` by reference, so the previous sink has to be back
    // before the vector goes out of scope. It is restored right after the players are built,
    // before a failing ASSERT could leave the test early.
    Log::Sink previous = Log::SetSink([&](const LogEntry& e) { log.push_back(e.message); });
    World world;
    SceneObject* o = world.CreateObject("Sound");
    o->AddComponent<SoundBase>();
    o->AddComponent<MusicBase>();
    Log::SetSink(std::move(previous));
    float db = 0;
    ASSERT_TRUE(Audio::GetFloat("SoundVolume", db));
    EXPECT_EQ(db, c.soundDb);
    ASSERT_TRUE(Audio::GetFloat("MusicVolume", db));
    EXPECT_EQ(db, c.musicDb);
    EXPECT_EQ(log.size(), c.warned ? 2u : 0u);
    // EXPECT does not stop the test, so the size is checked again before the two entries are
    // indexed.
    if (c.warned && log.size() == 2) {
      EXPECT_NE(log[0].find("\"Sound\" holds 37"), std::string::npos) << log[0];
      EXPECT_NE(log[1].find("\"Music\" holds -81"), std::string::npos) << log[1];
    }
    EXPECT_EQ(Audio::CurrentMusic(), "") << "no session, no tune";
    LevelManager::OnMapState();
    EXPECT_EQ(Audio::CurrentMusic(), "music");
    // Stopping the tune first proves that entering a game starts it, rather than it still playing
    // from the map.
    Audio::StopMusic();
    LevelManager::OnEnterGame();
    EXPECT_EQ(Audio::CurrentMusic(), "music");
  }
  Audio::Reset();
}

TEST(SoundPlayersTest, TheTunePlaysInAShippedLevel) {
  Audio::Reset();
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ShippedData()));
  ASSERT_TRUE(session.StartLevel(1)) << session.error();
  EXPECT_EQ(Audio::CurrentMusic(), "music");
  float db = 0;
  ASSERT_TRUE(Audio::GetFloat("MusicVolume", db));
  EXPECT_EQ(db, 1) << "the first launch stores music on";
  Audio::Reset();
}

TEST(SoundPlayersTest, EveryClipTheCodeNamesIsDescribed) {
  // The test data folder sits directly under the source root, so its parent holds `src` and `app`.
  const fs::path source = fs::path(CASCADE_TEST_DATA).parent_path();
  std::ifstream in(fs::path(CASCADE_TEST_DATA) / "Sounds" / "clips.json");
  ASSERT_TRUE(in);
  SoundBank bank = SoundBank::Parse(nlohmann::json::parse(in), "Sounds/clips.json");
  // Clips named at the call or in a clip constant, in the game and the tools.
  std::set<std::string> names;
  // Returns the text between the first two quotes at or after `from`, or an empty string if either
  // quote is missing: `PlayMusic("music")` gives music.
  auto quoted = [](const std::string& s, size_t from) {
    const size_t open = s.find('"', from);
    const size_t close = open == std::string::npos ? open : s.find('"', open + 1);
    return close == std::string::npos ? std::string() : s.substr(open + 1, close - open - 1);
  };
  for (const char* dir : {"src", "app"})
    for (const auto& entry : fs::recursive_directory_iterator(source / dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      // Only the name of the directory that directly holds the file is compared, so files in a
      // folder nested inside `platform` would still be scanned.
      if (entry.path().parent_path().filename() == "platform" ||
          entry.path().parent_path().filename() == "sdl")
        continue;  // the engine plays what it is given
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      const std::string s = text.str();
      // The opening quote is part of each pattern, so a call that passes a variable is not
      // matched. Such names are found only through the constants below.
      for (const char* call : {"PlayOneShot(\"", "PlayMusic(\"", "PlayLimitSound(\""})
        for (size_t at = s.find(call); at != std::string::npos; at = s.find(call, at + 1))
          names.insert(quoted(s, at));
      const std::string constant = "constexpr const char* k";
      for (size_t at = s.find(constant); at != std::string::npos; at = s.find(constant, at + 1)) {
        // The search may run on to a later assignment or find none. In the first case the id
        // usually contains a space and is refused; in the second the length is meaningless but
        // substr stops at the end of the text, and the test on `eq` discards it. `constexpr const
        // char* kCashClip = "cash"` gives the id CashClip and the name cash.
        const size_t eq = s.find(" = ", at);
        const std::string id = s.substr(at + constant.size(), eq - at - constant.size());
        if (eq != std::string::npos && id.find(' ') == std::string::npos &&
            (id.find("Clip") != std::string::npos || id.find("Sound") != std::string::npos))
          names.insert(quoted(s, eq));
      }
    }
  // Guards against an empty pass: if the patterns stopped matching the sources, the loop below
  // would check nothing and succeed.
  ASSERT_GE(names.size(), 10u) << "the scan finds the game's clips";
  for (const char* must : {"cash", "click", "destroyPackage", "timeOut"})
    EXPECT_EQ(names.count(must), 1u) << must << " is named in the code";
  for (const std::string& name : names) EXPECT_TRUE(bank.Has(name)) << name;
  for (const char* tune : {"music"}) EXPECT_TRUE(bank.Has(tune));
}

}  // namespace
}  // namespace cascade
