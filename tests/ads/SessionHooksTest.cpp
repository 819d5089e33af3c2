// The session's calls into the ad and analytics hooks, through the shipped game controller.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HeadlessSession.h"
#include "TempDir.h"
#include "ads/AdsManager.h"
#include "ads/AnalyticsHelper.h"
#include "core/LevelManager.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace cascade {
namespace {

/// The analytics lines of the sink file, as (event, LEVEL).
std::vector<std::pair<std::string, int>> SinkLines(const std::filesystem::path& folder) {
  std::vector<std::pair<std::string, int>> out;
  std::ifstream in(folder / Analytics::kFileName);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line);
    out.emplace_back(j["event"].get<std::string>(), j["params"]["LEVEL"].get<int>());
  }
  return out;
}

TEST(SessionHooksTest, AWonLevelTwelveSendsStartThenSuccessThenEnd) {
  test::TempDir save("save");
  {
    HeadlessSession session;
    Options o;
    o.dataRoots = {CASCADE_TEST_DATA};
    o.saveDir = save.path.string();
    o.seed = 3;
    ASSERT_TRUE(session.Init(o)) << session.error();
    ASSERT_TRUE(session.StartLevel(12)) << session.error();
    LevelManager& lm = *LevelManager::THIS;
    lm.stars = std::max(lm.stars, 1);
    lm.SetGameStatus(GameState::PreWinAnimations);
    for (int i = 0; i < 60 * 60 && lm.gameStatus() != GameState::Win; ++i) session.Step();
    ASSERT_EQ(lm.gameStatus(), GameState::Win);
  }
  PlayerPrefs::Close();
  Analytics::SetFolder({});
  const auto lines = SinkLines(save.path);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), (std::pair<std::string, int>{"START", 12}));
  EXPECT_EQ(lines[lines.size() - 2], (std::pair<std::string, int>{"SUCCESS", 12}));
  EXPECT_EQ(lines.back(), (std::pair<std::string, int>{"END", 12}));
}

TEST(SessionHooksTest, TheSessionCountsTheEntriesOfAConfiguredState) {
  test::TempDir data("data");
  std::filesystem::create_directories(data.path / "Scriptable");
  std::ofstream(data.path / "Scriptable/AdManagerScriptable.json")
      << R"({"adsEvents": [{"gameEvent": "Playing", "adType": "Interstitial"}]})";
  HeadlessSession session;
  Options o;
  o.dataRoots = {data.path.string(), CASCADE_TEST_DATA};
  o.seed = 3;
  ASSERT_TRUE(session.Init(o)) << session.error();
  ASSERT_TRUE(session.StartLevel(1)) << session.error();
  ASSERT_NE(AdsManager::THIS, nullptr) << "the game controller carries the ad manager";
  const AdEvents& playing = AdsManager::THIS->adsEvents.at(0);
  EXPECT_EQ(playing.calls, 1);
  LogCapture log;
  LevelManager::THIS->SetGameStatus(GameState::Playing);
  LevelManager::THIS->SetGameStatus(GameState::Playing);
  EXPECT_EQ(playing.calls, 3);
  EXPECT_FALSE(log.Contains("interstitial")) << "counting shows nothing";
}

TEST(SessionHooksTest, ASinkThatCannotWriteIsReportedOnce) {
  test::TempDir dir("sink");
  const std::filesystem::path notAFolder = dir.path / "file";
  std::ofstream(notAFolder) << "x";
  Analytics::SetFolder(notAFolder);
  LogCapture log;
  AnalyticsHelper::levelFail(4);
  AnalyticsHelper::startLevel(5);
  Analytics::SetFolder({});
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_NE(log.entries[0].Text().find("analytics.jsonl"), std::string::npos)
      << log.entries[0].Text();
  const auto recent = Analytics::Recent();
  ASSERT_GE(recent.size(), 3u);
  EXPECT_EQ(recent[recent.size() - 3], (AnalyticsEvent{"FAIL", "LEVEL", 4}));
  EXPECT_EQ(recent[recent.size() - 2], (AnalyticsEvent{"END", "LEVEL", 4}));
}

}  // namespace
}  // namespace cascade
