/*
 * Translates SDL key codes to KeyCode, taking runs of neighbouring keys by arithmetic and the rest
 * from a switch.
 */
#include "platform/sdl/KeyMap.h"

#include <SDL.h>

namespace cascade {

namespace {
// Works only while KeyCode lists each run in SDL's order without gaps: SDLK_c lies 2 after SDLK_a,
// so it gives A + 2.
KeyCode Offset(KeyCode first, int by) {
  return static_cast<KeyCode>(static_cast<int>(first) + by);
}
}  // namespace

KeyCode KeyCodeFromSdl(int32_t key) {
  if (key >= SDLK_a && key <= SDLK_z) return Offset(KeyCode::A, key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return Offset(KeyCode::Alpha0, key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return Offset(KeyCode::F1, key - SDLK_F1);
  // Keypad digits share the top row's codes. SDL puts keypad 0 after 9, so it has its own case.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return Offset(KeyCode::Alpha1, key - SDLK_KP_1);
  switch (key) {
    case SDLK_KP_0:
      return KeyCode::Alpha0;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    default:
      return KeyCode::None;
  }
}

}  // namespace cascade
