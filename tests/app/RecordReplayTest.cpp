// A window-less run records its input; the recording alone replays it to the same board.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Game.h"
#include "HeadlessSession.h"
#include "InputScript.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "platform/Camera.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace cascade {
namespace {

// The drag is worked out on one start board, so the runs that use it must have this same level and
// seed.
constexpr int kLevel = 5;
constexpr uint32_t kSeed = 4;

// Binary mode keeps the bytes as they are, which the comparison of the PNG files depends on.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The lines of a script that are events.
std::string Events(const std::string& script) {
  // Settings and notes begin with # and are left out, so two recordings can be compared by their
  // input alone.
  std::istringstream in(script);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') out += line + "\n";
  return out;
}

// Runs the game in this process as its command line would. Arguments that are refused give a test
// failure and -1, which differs from the 0 expected of a good run.
int RunCascade(std::vector<std::string> args) {
  args.insert(args.begin(), "cascade");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::string error;
  auto o = ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
  EXPECT_TRUE(o) << error;
  return o ? RunGame(*o) : -1;
}

/// A drag that makes a match on the level's first board, once it plays: as a script.
std::string MatchingDrag() {
  HeadlessSession session;
  // This session only serves to find a swap and its place on the screen; the drag itself is played
  // later by separate runs.
  EXPECT_TRUE(session.Init(ShippedData(kSeed)) && session.StartLevel(kLevel)) << session.error();
  auto swap = session.FindMatchingSwap();
  EXPECT_TRUE(swap);
  if (!swap) return "";
  // Half a second after this session reached play. The script's times count from the start of a
  // run, so the drag fits only if that run gets to play about as fast as this one did.
  const double t = Time::unscaledTime + 0.5;
  FieldBoard* field = LevelManager::THIS->Field();
  Camera* cam = Camera::main();
  const Vec2 from = cam->WorldToScreenPoint(
      field->GetSquare(swap->col, swap->row)->GetItem()->transform().position());
  // World units divided by world units per pixel give pixels: a cell 1.2 units wide at 0.01 units
  // per pixel is 120 pixels.
  const float cell = field->squareWidth / cam->UnitsPerPixel();
  const Vec2 to =
      from + Vec2(static_cast<float>(swap->delta.x), static_cast<float>(swap->delta.y)) * cell;
  std::ostringstream s;
  // The pointer goes down, half a cell, a full cell and up, 0.05 s apart. With t = 2, a start at x
  // = 300 and a cell of 120 to the right, the moves are x = 360 at 2.05 and x = 420 at 2.1, and
  // the release follows at 2.15.
  s << t << " down " << from.x << " " << from.y << "\n"
    << t + 0.05 << " move " << (from.x + to.x) / 2 << " " << (from.y + to.y) / 2 << "\n"
    << t + 0.1 << " move " << to.x << " " << to.y << "\n"
    << t + 0.15 << " up " << to.x << " " << to.y << "\n";
  return s.str();
}

TEST(RecordReplayTest, ARecordingReplaysToTheSameBoard) {
  test::TempDir dir("record");
  const auto at = [&](const char* name) { return (dir.path / name).string(); };
  std::ofstream(at("drag.script")) << MatchingDrag();

  // Played from a script and recorded; then the recording alone, recorded again; then no input.
  ASSERT_EQ(RunCascade({"--headless", "--level", std::to_string(kLevel), "--seed",
                        std::to_string(kSeed), "--data", CASCADE_TEST_DATA, "--no-tutorials",
                        "--save", at("save1"), "--script", at("drag.script"), "--record",
                        at("played.script"), "--screenshot", at("played.png"), "--at", "8"}),
            0);
  // No level, seed, data folder or tutorial switch is passed here, so they must come from the
  // recording's own settings. The new save folder keeps the first run's progress out of the
  // replay.
  ASSERT_EQ(
      RunCascade({"--headless", "--save", at("save2"), "--script", at("played.script"), "--record",
                  at("replayed.script"), "--screenshot", at("replayed.png"), "--at", "8"}),
      0);
  // The control run: without it, equal pictures could also mean that the drag never changed the
  // board.
  ASSERT_EQ(RunCascade({"--headless", "--level", std::to_string(kLevel), "--seed",
                        std::to_string(kSeed), "--data", CASCADE_TEST_DATA, "--no-tutorials",
                        "--save", at("save3"), "--screenshot", at("idle.png"), "--at", "8"}),
            0);

  const std::string played = Read(at("played.script"));
  EXPECT_NE(played.find("# seed 4\n"), std::string::npos) << played;
  EXPECT_NE(played.find("# level 5\n"), std::string::npos) << played;
  EXPECT_NE(played.find("# data "), std::string::npos) << played;
  EXPECT_NE(played.find("# no-tutorials\n"), std::string::npos) << "the replay starts alike";
  EXPECT_NE(Events(played).find(" down "), std::string::npos) << played;
  // The event lines carry times as well as positions, so equal text means the same input at the
  // same times.
  EXPECT_EQ(Events(Read(at("replayed.script"))), Events(played))
      << "the replay applied other input or on other frames";
  // Pictures are compared byte for byte, so even one differing pixel fails.
  EXPECT_EQ(Read(at("replayed.png")), Read(at("played.png"))) << "the replay ends on another board";
  EXPECT_NE(Read(at("idle.png")), Read(at("played.png"))) << "the drag changed nothing";
}

TEST(RecordReplayTest, ARecordingsSettingsAreReadAndBadOnesNamed) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse("# seed 12\n# level 3\n# data one\n# data two\n# a note\n0 key Escape\n",
                      "rec", error))
      << error;
  EXPECT_EQ(s.settings().seed, 12u);
  EXPECT_EQ(s.settings().level, 3);
  // Each data line adds one root and their order is kept, which matters because earlier roots are
  // searched first.
  EXPECT_EQ(s.settings().dataRoots, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(s.events().size(), 1u);
  // Each case breaks another rule: a seed that is no number, a level below 1, a seed above the
  // 32-bit limit of 4294967295, and a data line without a folder.
  for (const char* bad : {"# seed x\n", "# level 0\n", "# seed 99999999999\n", "# data\n"}) {
    EXPECT_FALSE(s.Parse(bad, "rec", error)) << bad;
    EXPECT_NE(error.find("rec: line 1"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace cascade
