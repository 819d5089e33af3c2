#pragma once
// Pointer and keys as the game reads them. Fed by the window (mouse and touch drive the one
// pointer), by a script, or by test code; edges show for exactly one frame.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace cascade {

class World;

/// Keys the game and tools name. `KeyCodeFromName("Escape")`, "A".."Z", "0".."9", "Space",
/// "Return", "Backspace", "Tab", "Up", "Down", "Left", "Right", "F1".."F12".
enum class KeyCode {
  None,
  Escape,
  Space,
  Return,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};
/// The key of a name above, any case ("escape", "f5"); KeyCode::None when unknown.
KeyCode KeyCodeFromName(const std::string& name);
/// The name of a key as listed above ("Escape", "A", "0", "F1"); "None" for None.
const char* KeyCodeName(KeyCode k);

/// The game-facing input state. Positions are logical screen pixels (origin top left, y down).
/// One pointer (button 0): mouse and touch drive the same one.
class Input {
 public:
  static bool GetMouseButtonDown(int button = 0);  ///< pressed this frame
  static bool GetMouseButton(int button = 0);      ///< held
  static bool GetMouseButtonUp(int button = 0);    ///< released this frame
  static Vec2 mousePosition();
  /// The pointer moved, went down or went up this frame (the position may be the same).
  static bool PointerEventThisFrame();
  static bool GetKeyDown(KeyCode k);
  static bool GetKey(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  /// A key or the pointer went down this frame.
  static bool anyKeyDown();

  /// Whether the pointer is over a UI element that takes hits (set by the event system).
  static bool IsPointerOverUI();

  // Feeding: queued, applied at the start of the next frame (FramePhase::Input). At most one
  // press or release of a button applies per frame, so a quick tap still shows down, then up.
  static void FeedPointerDown(Vec2 screen);
  static void FeedPointerMove(Vec2 screen);
  static void FeedPointerUp(Vec2 screen);
  static void FeedKeyDown(KeyCode k);
  static void FeedKeyUp(KeyCode k);

  /// Applies queued input; the world calls it once per frame (installed by Input::Install).
  static void BeginFrame();
  /// Hooks BeginFrame and the event system into the world's input phase (the current one
  /// unless given). A fresh install also clears the input state; a second call in the same world
  /// does nothing.
  static void Install(World& world);
  static void Install();
  /// Forgets everything: held buttons and keys, edges, queued input, the event system's state.
  static void Reset();
};

}  // namespace cascade
