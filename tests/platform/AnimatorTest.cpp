// The animator: event timing over stepped frames, looping, triggers and bools, controller files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Record.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

namespace fs = std::filesystem;
// One step at 60 frames a second, so a time in seconds times 60 gives the frame number the tests
// expect.
constexpr double kFrame = 1.0 / 60;

// A popup's controller: an opening with events at its start, middle and very end, a looping
// idle, a trigger and a bool.
const char* kPopup = R"({
  "defaultClip": "open",
  "clips": [
    {"name": "open", "length": 0.5, "scale": [[0, 0], [0.5, 1]], "events": [
      {"time": 0.5, "function": "OnFinished"},
      {"time": 0, "function": "OnStartAnim"},
      {"time": 0.25, "function": "Mid", "parameter": "half"}]},
    {"name": "idle", "length": 0.2, "loop": true, "events": [
      {"time": 0.1, "function": "Beat"}, {"time": 0.2, "function": "LoopEnd"}]},
    {"name": "tip", "length": 0.3},
    {"name": "close", "length": 0.3}
  ],
  "triggers": {"tip": "tip", "unused": ""},
  "bools": {"Open": {"true": "open", "false": "close"}}
})";

// Logs the messages it receives with the frame they came in.
struct Listener : Component {
  // Entries read as message, argument in brackets if there is one, then the frame: "Mid(half)@15".
  // Comparing the whole list checks order, argument and timing together.
  std::vector<std::string> log;
  void Awake() override {
    for (const char* m : {"OnFinished", "OnStartAnim", "Mid", "Beat", "LoopEnd"})
      RegisterMessage(m, [this, m](const std::string& arg) {
        log.push_back(std::string(m) + (arg.empty() ? "" : "(" + arg + ")") + "@" +
                      std::to_string(Time::frameCount));
      });
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    // Matches at the start of the entry and includes the "@", so a message logged with an argument
    // is not counted under its bare name.
    for (const auto& l : log) n += l.rfind(prefix + "@", 0) == 0;
    return n;
  }
};

// Gives each test its own world and a temporary resource root with the popup controller in it. The
// resource roots and cache are shared by the process, so they are put back afterwards.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cascade-anim-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable copy that ends
    // in a zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    root = buffer.data();
    fs::create_directories(root / "Animations");
    Write("popup", kPopup);
    savedRoots = Resources::Roots();
    Resources::SetRoots({root});
    // Without this, a controller loaded earlier under the same name could be served in place of
    // the file just written.
    Resources::ClearCache();
  }
  void TearDown() override {
    Resources::SetRoots(savedRoots);
    Resources::ClearCache();
    // With an error code, remove_all does not throw from TearDown if the folder cannot be deleted.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root / "Animations" / (name + ".json")) << text;
  }
  Animator* Make(const std::string& controller, Listener** listener = nullptr) {
    SceneObject* o = world.CreateObject("Popup");
    Listener* l = o->AddComponent<Listener>();
    if (listener) *listener = l;
    auto* a = o->AddComponent<Animator>();
    a->controller = controller;
    return a;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }

  fs::path root;
  std::vector<fs::path> savedRoots;
  World world;
};

TEST_F(AnimatorTest, EventsFireOnceWhenTheClipPassesThem) {
  Listener* l = nullptr;
  Animator* a = Make("popup", &l);
  Frames(120);
  // 0.25 s and 0.5 s are frames 15 and 30 at 60 frames a second.
  EXPECT_EQ(l->log, (std::vector<std::string>{"OnStartAnim@1", "Mid(half)@15", "OnFinished@30"}));
  EXPECT_EQ(a->currentClip(), "open");
  EXPECT_FALSE(a->IsPlaying("open")) << "a clip that does not loop stops at its end";
  EXPECT_FLOAT_EQ(a->currentTime(), 0.5f);
  EXPECT_FLOAT_EQ(a->transform().localScale.x, 1);

  l->log.clear();
  a->Play("open");  // starts over
  EXPECT_FLOAT_EQ(a->transform().localScale.x, 0) << "the curve is applied on play";
  // At double speed 0.25 s takes 7.5 frames, so the middle event falls in the eighth, 128, and the
  // end in the fifteenth, 135. The start event comes at 121, in the first frame after Play and not
  // inside the call.
  a->speed = 2;
  Frames(15);
  EXPECT_EQ(l->log,
            (std::vector<std::string>{"OnStartAnim@121", "Mid(half)@128", "OnFinished@135"}));
}

// The clip runs 10 frames, stands still for 60 and goes on from frame 70. The middle event needs 5
// more frames (75) and the end 20 (90), so the pause moves the events by its own length and loses
// none.
TEST_F(AnimatorTest, FrozenClipHoldsItsEventsUntilResumed) {
  Listener* l = nullptr;
  Animator* a = Make("popup", &l);
  Frames(10);
  a->speed = 0;
  Frames(60);
  EXPECT_EQ(l->log, (std::vector<std::string>{"OnStartAnim@1"}));
  a->speed = 1;
  Frames(20);
  EXPECT_EQ(l->log, (std::vector<std::string>{"OnStartAnim@1", "Mid(half)@75", "OnFinished@90"}));
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventsEveryLoop) {
  Listener* l = nullptr;
  Animator* a = Make("popup", &l);
  Frames(1);
  l->log.clear();
  a->Play("idle");
  Frames(60);  // one second: five loops of 0.2 s
  EXPECT_EQ(l->Count("Beat"), 5);
  EXPECT_EQ(l->Count("LoopEnd"), 5);
  EXPECT_TRUE(a->IsPlaying("idle"));
  // Play was called after frame 1. The beat at 0.1 s is 6 frames later, and the loop's end at 0.2
  // s is 12 frames later.
  EXPECT_EQ(l->log[0], "Beat@7");
  EXPECT_EQ(l->log[1], "LoopEnd@13");

  // One long frame spanning more than a loop still fires each event once per loop passed.
  l->log.clear();
  a->Play("idle");
  // Going from 0 to 0.3 s passes the beat at 0.1 and again at 0.2 + 0.1, but the loop's end just
  // once, at 0.2.
  world.Frame(0.3);
  EXPECT_EQ(l->Count("Beat"), 2);
  EXPECT_EQ(l->Count("LoopEnd"), 1);
}

TEST_F(AnimatorTest, TriggersAndBoolsStartTheirClips) {
  Animator* a = Make("popup");
  // The opening clip lasts 30 frames, so it is over before the triggers are tried.
  Frames(40);
  a->SetTrigger("tip");
  EXPECT_TRUE(a->IsPlaying("tip"));
  EXPECT_FALSE(a->IsTriggerSet("tip")) << "a trigger that starts a clip is used up";

  // One trigger is mapped to an empty clip name and the other is not in the controller. Neither
  // starts a clip, so both stay set until they are reset.
  a->SetTrigger("unused");
  a->SetTrigger("nothing");
  EXPECT_TRUE(a->IsTriggerSet("unused"));
  EXPECT_TRUE(a->IsTriggerSet("nothing"));
  EXPECT_TRUE(a->IsPlaying("tip")) << "unmapped triggers change nothing";
  a->ResetTrigger("nothing");
  EXPECT_FALSE(a->IsTriggerSet("nothing"));

  a->SetBool("Open", true);
  EXPECT_TRUE(a->IsPlaying("open"));
  Frames(6);
  // Six frames are 0.1 s. Had the repeated value restarted the clip, the time would read 0.
  a->SetBool("Open", true);
  EXPECT_NEAR(a->currentTime(), 0.1f, 1e-5) << "the same value does not restart the clip";
  a->SetBool("Open", false);
  EXPECT_TRUE(a->IsPlaying("close"));
  EXPECT_FALSE(a->GetBool("Open"));

  a->SetFloat("ingredient_offset", 0.5f);
  a->SetInteger("n", 3);
  EXPECT_EQ(a->GetFloat("ingredient_offset"), 0.5f);
  EXPECT_EQ(a->GetInteger("n"), 3);
  EXPECT_EQ(a->GetFloat("unset"), 0);
  EXPECT_FLOAT_EQ(a->ClipLength("close"), 0.3f);
  EXPECT_EQ(a->ClipLength("none"), 0);
}

// The idle loop is playing when the object is switched off, yet the opening clip must play when it
// returns. The 30 frames afterwards cover its full 0.5 s, including the event at the very end.
TEST_F(AnimatorTest, ReactivationReplaysTheDefaultClip) {
  Listener* l = nullptr;
  Animator* a = Make("popup", &l);
  Frames(40);
  a->Play("idle");
  a->gameObject()->SetActive(false);
  Frames(5);
  a->gameObject()->SetActive(true);
  EXPECT_TRUE(a->IsPlaying("open"));
  l->log.clear();
  Frames(30);
  EXPECT_EQ(l->Count("OnStartAnim"), 1);
  EXPECT_EQ(l->Count("OnFinished"), 1);
}

TEST_F(AnimatorTest, ClipsAddedByHandWithoutAController) {
  Listener* l = nullptr;
  Animator* a = Make("", &l);
  // The looping clip lasts 6 frames and its event sits exactly on the end, so 30 frames give five.
  a->AddClip({"blink", 0.1f, true, {{0.1f, "Beat", ""}}, {}, {}});
  a->Play("blink");
  Frames(30);
  EXPECT_EQ(l->Count("Beat"), 5);
}

TEST_F(AnimatorTest, BadControllersAreReportedAndLeaveTheAnimatorIdle) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    // Text that must appear in the report: the file, and where it applies the path of the faulty
    // entry.
    std::vector<std::string> mustName;
  };
  const Case cases[] = {
      {"missing", nullptr, {"Animations/missing.json"}},
      {"broken", "{\"clips\": [", {"broken.json", "malformed"}},
      {"mistyped",
       R"({"clips": [{"name": "a", "length": "long"}]})",
       {"mistyped.json", "clips[0].length"}},
      {"unknown",
       R"({"clips": [{"name": "a", "lenght": 1}]})",
       {"unknown.json", "clips[0].lenght"}},
      {"dangling",
       R"({"clips": [{"name": "a"}], "triggers": {"go": "b"}})",
       {"dangling.json", "triggers.go"}},
      {"noFunction",
       R"({"clips": [{"name": "a", "events": [{"time": 0.5}]}]})",
       {"noFunction.json", "clips[0].events[0].function"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text) Write(c.name, c.text);
    // Each capture is closed by the matching get below before the next case starts, so a message
    // is checked against its own controller.
    testing::internal::CaptureStderr();
    Animator* a = Make(c.name);
    Frames(3);
    a->SetTrigger("go");
    a->Play("a");
    Frames(3);
    std::string err = testing::internal::GetCapturedStderr();
    for (const auto& s : c.mustName) EXPECT_NE(err.find(s), std::string::npos) << err;
    // Some of these files do define a clip "a", yet Play cannot start it: one bad entry rejects
    // the whole controller.
    EXPECT_EQ(a->currentClip(), "");
  }
}

TEST_F(AnimatorTest, ReadsItsAuthoredFields) {
  Animator* a = Make("");
  nlohmann::json j = {{"controller", "popup"}, {"speed", 0.5}};
  // The path given here just labels the record; the json is built above and no file is read.
  RecordReader r(j, "Prefabs/Popup.json");
  TemplateContext ctx;
  a->Read(r, ctx);
  r.Finish();
  EXPECT_EQ(a->controller, "popup");
  EXPECT_EQ(a->speed, 0.5f);
  // A value of the wrong type must throw, not fall back to a default speed.
  nlohmann::json bad = {{"speed", "fast"}};
  RecordReader rb(bad, "Prefabs/Popup.json");
  EXPECT_THROW(a->Read(rb, ctx), DataError);
}

}  // namespace
}  // namespace cascade
