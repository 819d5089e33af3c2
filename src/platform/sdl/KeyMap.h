#pragma once
// SDL key codes as the game's KeyCode.
#include <cstdint>

#include "platform/Input.h"

namespace cascade {

/// The KeyCode for an SDL key code (SDL_Keycode), KeyCode::None for keys the game does not name.
KeyCode KeyCodeFromSdl(int32_t key);

}  // namespace cascade
