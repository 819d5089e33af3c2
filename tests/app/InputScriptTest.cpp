// Scripted input: parsing with errors that name the line, and feeding by game time.
#include <gtest/gtest.h>

#include "InputScript.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {
namespace {

TEST(InputScriptTest, ParsesEventsInTimeOrder) {
  InputScript s;
  std::string error;
  // The key line is written last but has the earliest time, 0.2, so it must come out as event 0
  // and the press at 0.5 as event 1. The comment and the blank line give no event, which leaves
  // four.
  ASSERT_TRUE(
      s.Parse("# a drag\n0.5 down 100 200\n\n0.6 move 160 200\n0.7 up 160 200\n0.2 key Escape\n",
              "drag.txt", error))
      << error;
  ASSERT_EQ(s.events().size(), 4u);
  EXPECT_EQ(s.events()[0].kind, ScriptEvent::Kind::Key);
  EXPECT_EQ(s.events()[0].key, KeyCode::Escape);
  EXPECT_EQ(s.events()[1].position, (Vec2{100, 200}));
}

TEST(InputScriptTest, BadLinesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {"x down 1 2", "drag.txt: line 1: expected a time"},
      {"0.1 press 1 2", "line 1: unknown event 'press'"},
      {"\n0.1 down 1", "line 2: expected X and Y"},
      {"0.1 key Hyper", "unknown key 'Hyper'"},
      {"0.1 up 1 2 3", "unexpected '3'"},
      {"-1 up 1 2", "expected a time"},
  };
  for (const auto& c : cases) {
    // A new script for each case, so nothing parsed earlier can affect the result.
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, "drag.txt", error)) << c.text;
    // Only a part of the message is compared; the first case alone also checks the file name in
    // front of the line number.
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(InputScriptTest, FeedsThroughTheInputServiceWhenDue) {
  World world;
  InitEngine(world, {});
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse("0.1 down 10 20\n0.1 up 10 20\n", "tap", error));
  bool sawDown = false, sawUp = false;
  for (int i = 0; i < 30; ++i) {
    // Due events are fed before the frame runs, so that frame already sees them. The other order
    // would delay each event by one frame.
    s.FeedUntil(Time::unscaledTime);
    world.Frame(1.0 / 60);
    // The button states are gathered over the frames, since a press or release need not still show
    // at the end of the loop.
    sawDown = sawDown || Input::GetMouseButtonDown(0);
    sawUp = sawUp || Input::GetMouseButtonUp(0);
    // Frame i adds 1/60 s, so the last feed checked here is for about 4/60 = 0.067 s, still short
    // of 0.1.
    if (i < 5) {
      EXPECT_FALSE(sawDown) << "not before 0.1 s";
    }
  }
  EXPECT_TRUE(sawDown);
  EXPECT_TRUE(sawUp);
  EXPECT_TRUE(s.Finished());
  EXPECT_EQ(Input::mousePosition(), (Vec2{10, 20}));
}

}  // namespace
}  // namespace cascade
