// Queued input: edges that last one frame, one change per button and frame, key names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/World.h"

namespace cascade {
namespace {

// What the game saw in one frame.
struct Seen {
  // A press frame has both down and held set; a release frame has only up. Down and up last one
  // frame, held lasts until the release.
  bool down, held, up;
  Vec2 position;
  bool operator==(const Seen&) const = default;
};
// Lets a failed comparison print readable frames instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{down " << s.down << ", held " << s.held << ", up " << s.up << ", at "
            << s.position.x << "," << s.position.y << "}";
}
Seen Now() {
  return {Input::GetMouseButtonDown(), Input::GetMouseButton(), Input::GetMouseButtonUp(),
          Input::mousePosition()};
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  // Steps the input directly, without a World, and takes one snapshot after each step.
  std::vector<Seen> Frames(int n) {
    std::vector<Seen> out;
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      out.push_back(Now());
    }
    return out;
  }
};

TEST_F(InputTest, PointerChangesShowOnePerFrameWithTheirMoves) {
  const Vec2 a{1, 1}, b{2, 2}, c{3, 3}, d{4, 4};
  // In "moves wait for the change they lead to", frame one takes the move to a and the press at b,
  // then stops, because the move to c belongs to the release at d, which needs frame two. In
  // "trailing moves" no change follows, so both moves join the press frame and it ends at c.
  struct Case {
    const char* name;
    std::vector<std::pair<char, Vec2>> fed;  // 'd'own, 'm'ove, 'u'p
    // The length of this list also sets how many frames are run.
    std::vector<Seen> frames;
  } cases[] = {
      {"tap between frames",
       {{'d', a}, {'u', a}},
       {{true, true, false, a}, {false, false, true, a}, {false, false, false, a}}},
      {"moves wait for the change they lead to",
       {{'m', a}, {'d', b}, {'m', c}, {'u', d}},
       {{true, true, false, b}, {false, false, true, d}}},
      {"trailing moves apply with the press",
       {{'d', a}, {'m', b}, {'m', c}},
       {{true, true, false, c}, {false, true, false, c}}},
      {"double tap takes four frames",
       {{'d', a}, {'u', a}, {'d', b}, {'u', b}},
       {{true, true, false, a},
        {false, false, true, a},
        {true, true, false, b},
        {false, false, true, b},
        {false, false, false, b}}},
      {"a second press while held only moves",
       {{'d', a}, {'d', b}, {'u', c}},
       {{true, true, false, a}, {false, false, true, c}}},
      {"a release while up only moves", {{'u', a}, {'m', b}}, {{false, false, false, b}}},
  };
  for (const auto& cs : cases) {
    // Some cases end with the button still held, such as the trailing moves one, and that would
    // turn the next case's press into a mere move.
    Input::Reset();
    for (const auto& [kind, at] : cs.fed) {
      if (kind == 'd') Input::FeedPointerDown(at);
      if (kind == 'm') Input::FeedPointerMove(at);
      if (kind == 'u') Input::FeedPointerUp(at);
    }
    EXPECT_EQ(Frames(static_cast<int>(cs.frames.size())), cs.frames) << cs.name;
  }
}

TEST_F(InputTest, OtherButtonsAreNeverHeld) {
  // Pointer feeds drive button 0 alone, so button 1 stays up throughout.
  Input::FeedPointerDown({0, 0});
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  // No key was fed, so the pointer press by itself counts here.
  EXPECT_TRUE(Input::anyKeyDown());
}

TEST_F(InputTest, KeysChangeOncePerFrameEachAndIndependently) {
  // Each key keeps its own order of changes. A's release has to wait for frame two because its
  // press takes frame one, while Escape's press does not queue behind A and shares frame one.
  Input::FeedKeyDown(KeyCode::A);
  Input::FeedKeyUp(KeyCode::A);
  Input::FeedKeyDown(KeyCode::Escape);
  Input::FeedKeyDown(KeyCode::Escape);  // repeat while held: no second press
  Input::FeedKeyDown(KeyCode::None);    // ignored

  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::anyKeyDown());
  EXPECT_FALSE(Input::GetKey(KeyCode::None));

  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  // The repeated press must not surface a frame later as a second down edge; Escape is simply
  // held.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::anyKeyDown());

  Input::FeedKeyUp(KeyCode::Escape);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  // One more frame with nothing fed ends the up edge.
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
}

// Lookup ignores case and wants the whole name: "Esc" and "AA" give None. Digits are accepted both
// as "9" and in the "Alpha7" form.
TEST_F(InputTest, KeyNamesRoundTripAnyCase) {
  struct Case {
    const char* name;
    KeyCode key;
  } cases[] = {{"Escape", KeyCode::Escape},
               {"escape", KeyCode::Escape},
               {"SPACE", KeyCode::Space},
               {"Return", KeyCode::Return},
               {"backspace", KeyCode::Backspace},
               {"Tab", KeyCode::Tab},
               {"up", KeyCode::Up},
               {"Right", KeyCode::Right},
               {"a", KeyCode::A},
               {"Z", KeyCode::Z},
               {"0", KeyCode::Alpha0},
               {"9", KeyCode::Alpha9},
               {"Alpha7", KeyCode::Alpha7},
               {"f1", KeyCode::F1},
               {"F12", KeyCode::F12},
               {"", KeyCode::None},
               {"F13", KeyCode::None},
               {"Esc", KeyCode::None},
               {"AA", KeyCode::None},
               {"Alpha", KeyCode::None},
               {"None", KeyCode::None}};
  for (const auto& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << '"' << c.name << '"';
  // Walks the enum by number, so its values must run without gaps up to Count. Two keys sharing a
  // name would fail here, since a name leads back to a single key.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(static_cast<KeyCode>(k))), static_cast<KeyCode>(k));
  EXPECT_STREQ(KeyCodeName(KeyCode::Alpha3), "3");
  EXPECT_STREQ(KeyCodeName(KeyCode::None), "None");
  // Count is the end marker, not a key, yet asking for its name must still give a valid string.
  EXPECT_STREQ(KeyCodeName(KeyCode::Count), "None");
}

// The installed hook applies input before Update, once per frame, however often installed.
TEST_F(InputTest, InstalledHookFeedsUpdateOncePerFrame) {
  struct Watcher : Component {
    // Must be set before the first frame, as Update uses it unchecked.
    std::vector<Seen>* log;
    void Update() override { log->push_back(Now()); }
  };
  World world;
  std::vector<Seen> seen;
  world.CreateObject("watcher")->AddComponent<Watcher>()->log = &seen;
  Input::Install();
  // A second hook would step the input twice per frame: the press and the release would both be
  // used up before one Update, which would then see only the release.
  Input::Install();
  Input::FeedPointerDown({5, 6});
  Input::FeedPointerUp({5, 6});
  world.Frame(1.0 / 60);
  world.Frame(1.0 / 60);
  // Both events were fed before the first frame, yet Update sees the press in frame one and the
  // release in frame two.
  EXPECT_EQ(seen, (std::vector<Seen>{{true, true, false, {5, 6}}, {false, false, true, {5, 6}}}));
  EXPECT_FALSE(Input::IsPointerOverUI());  // no canvas at all
}

}  // namespace
}  // namespace cascade
