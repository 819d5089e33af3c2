/*
 * Turns queued pointer and key events into the state one frame sees: what is held, what just went
 * down and what just went up. The Feed calls only append; BeginFrame applies what fits in one
 * frame and leaves the rest queued, so a press and release that arrive together show on two
 * successive frames. Everything lives in one State, whichever world is hooked. The hook runs
 * EventSystem::Process after BeginFrame because routing reads the edges just set.
 */
#include "platform/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/EventSystem.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::Count);

// Canonical names, indexed by KeyCode.
const std::array<const char*, kKeyCount>& KeyNames() {
  // The order must follow KeyCode, since KeyCodeFromName casts the position back to a key. Too few
  // names would still compile and leave null pointers at the end.
  static const std::array<const char*, kKeyCount> names = {
      "None", "Escape", "Space", "Return", "Backspace", "Tab", "Up",  "Down", "Left", "Right",
      "A",    "B",      "C",     "D",      "E",         "F",   "G",   "H",    "I",    "J",
      "K",    "L",      "M",     "N",      "O",         "P",   "Q",   "R",    "S",    "T",
      "U",    "V",      "W",     "X",      "Y",         "Z",   "0",   "1",    "2",    "3",
      "4",    "5",      "6",     "7",      "8",         "9",   "F1",  "F2",   "F3",   "F4",
      "F5",   "F6",     "F7",    "F8",     "F9",        "F10", "F11", "F12"};
  return names;
}

bool SameNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  // Both must end together, or "F1" would match "F12".
  return i == a.size() && !b[i];
}

struct PointerEvent {
  enum Kind { Down, Move, Up } kind;
  Vec2 position;
};
struct KeyEvent {
  KeyCode key;
  bool down;
};

struct State {
  // Vectors, kept with their capacity: an idle frame allocates nothing.
  std::vector<PointerEvent> pointerQueue;
  // ApplyKeys fills keyLater and swaps it with keyQueue, so both buffers are reused.
  std::vector<KeyEvent> keyQueue, keyLater;
  Vec2 position{};
  bool held = false, down = false, up = false;
  bool pointerEvent = false;  ///< the pointer reported anything this frame
  std::array<bool, kKeyCount> keyHeld{}, keyDown{}, keyUp{};
  bool anyKeyDown = false;
};
State g;

// The key Feed calls filter with this, which lets ApplyKeys index its arrays unchecked.
bool ValidKey(KeyCode k) {
  return k != KeyCode::None && static_cast<size_t>(k) < kKeyCount;
}

// A press while held or a release while up changes nothing but the position.
bool IsTransition(const PointerEvent& e, bool held) {
  return (e.kind == PointerEvent::Down && !held) || (e.kind == PointerEvent::Up && held);
}

// Applies events up to and including the first press or release. With Down, Move, Up queued, this
// frame takes the Down alone, because the Move leads to the Up; the next frame takes both. With
// only Down and Move queued, one frame takes both.
void ApplyPointer() {
  g.down = g.up = false;
  auto& q = g.pointerQueue;
  size_t i = 0;
  bool transitioned = false;
  for (; i < q.size() && !transitioned; ++i) {
    g.position = q[i].position;
    if (IsTransition(q[i], g.held)) {
      g.held = !g.held;
      (g.held ? g.down : g.up) = true;
      transitioned = true;
    }
  }
  if (transitioned) {
    // Moves that lead up to a later press or release wait and show with it; trailing moves
    // apply now.
    size_t next = i;
    while (next < q.size() && !IsTransition(q[next], g.held)) ++next;
    if (next == q.size())
      for (; i < q.size(); ++i) g.position = q[i].position;
  }
  // i counts the events used up. Those held back make this true again next frame, even if nothing
  // new arrives.
  g.pointerEvent = i > 0;
  if (i > 0) q.erase(q.begin(), q.begin() + static_cast<long>(i));
}

void ApplyKeys() {
  g.keyDown.fill(false);
  g.keyUp.fill(false);
  if (g.keyQueue.empty()) return;
  // Marks keys that have already changed this frame. For A down, A up, B down, both keys go down
  // now and A's release waits for the next frame.
  std::array<bool, kKeyCount> changed{};
  auto& later = g.keyLater;
  later.clear();
  for (const KeyEvent& e : g.keyQueue) {
    size_t k = static_cast<size_t>(e.key);
    if (changed[k]) {
      later.push_back(e);  // one change per key and frame; keep the rest in order
    } else if (e.down != g.keyHeld[k]) {
      g.keyHeld[k] = e.down;
      (e.down ? g.keyDown : g.keyUp)[k] = true;
      changed[k] = true;
    }
  }
  // What was held back becomes the start of the next frame's queue, ahead of newly fed events.
  g.keyQueue.swap(later);
}

const char kInputHook = 0;  // marks the input hook of a world

}  // namespace

// Ignores case. The loop starts at 1 because "None" and unknown names both end in KeyCode::None
// anyway.
KeyCode KeyCodeFromName(const std::string& name) {
  const auto& names = KeyNames();
  for (size_t i = 1; i < kKeyCount; ++i)
    if (SameNoCase(name, names[i])) return static_cast<KeyCode>(i);
  // The enumerator spelling of the digits is accepted too ("Alpha7").
  if (name.size() == 6 && SameNoCase(name.substr(0, 5), "Alpha") &&
      std::isdigit(static_cast<unsigned char>(name[5])))
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
  return KeyCode::None;
}

const char* KeyCodeName(KeyCode k) {
  size_t i = static_cast<size_t>(k);
  return i < kKeyCount ? KeyNames()[i] : "None";
}

// Only button 0 exists here; any other number reads as not pressed.
bool Input::GetMouseButtonDown(int button) {
  return button == 0 && g.down;
}
bool Input::GetMouseButton(int button) {
  return button == 0 && g.held;
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && g.up;
}
bool Input::PointerEventThisFrame() {
  return g.pointerEvent;
}

Vec2 Input::mousePosition() {
  return g.position;
}
bool Input::GetKeyDown(KeyCode k) {
  return ValidKey(k) && g.keyDown[static_cast<size_t>(k)];
}
bool Input::GetKey(KeyCode k) {
  return ValidKey(k) && g.keyHeld[static_cast<size_t>(k)];
}
bool Input::GetKeyUp(KeyCode k) {
  return ValidKey(k) && g.keyUp[static_cast<size_t>(k)];
}
bool Input::anyKeyDown() {
  return g.anyKeyDown;
}

bool Input::IsPointerOverUI() {
  return EventSystem::IsPointerOverUI();
}

void Input::FeedPointerDown(Vec2 screen) {
  g.pointerQueue.push_back({PointerEvent::Down, screen});
}
void Input::FeedPointerMove(Vec2 screen) {
  g.pointerQueue.push_back({PointerEvent::Move, screen});
}
void Input::FeedPointerUp(Vec2 screen) {
  g.pointerQueue.push_back({PointerEvent::Up, screen});
}
void Input::FeedKeyDown(KeyCode k) {
  if (ValidKey(k)) g.keyQueue.push_back({k, true});
}
void Input::FeedKeyUp(KeyCode k) {
  if (ValidKey(k)) g.keyQueue.push_back({k, false});
}

void Input::BeginFrame() {
  ApplyPointer();
  ApplyKeys();
  // Comes last because it reads the edges set by both calls above; a pointer press counts as a
  // key.
  g.anyKeyDown = g.down || std::find(g.keyDown.begin(), g.keyDown.end(), true) != g.keyDown.end();
}

void Input::Install() {
  if (World::HasCurrent()) Install(World::Current());
}

void Input::Install(World& world) {
  // A repeated install must leave queued and held input as it is, so this comes before the Reset.
  if (world.HasHook(&kInputHook)) return;
  Reset();
  world.AddHook(
      FramePhase::Input,
      [] {
        Input::BeginFrame();
        EventSystem::Process();
      },
      &kInputHook);
}

// Forgets held keys and queued events alike. A key physically held across a reset reads as up, and
// its later release is ignored as no change.
void Input::Reset() {
  g = State{};
  EventSystem::Reset();
}

}  // namespace cascade
