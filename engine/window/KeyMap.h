#pragma once
// SDL key codes as engine key codes.
#include <SDL2/SDL_keycode.h>

#include "engine/input/KeyCode.h"

namespace Engine {

// KeyCode::None for keys the engine does not name.
KeyCode ToKeyCode(SDL_Keycode key);

}  // namespace Engine
