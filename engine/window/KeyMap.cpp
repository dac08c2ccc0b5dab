/*
 * Translates an SDL key code in three steps: codes equal on both sides are cast, keys with a
 * counterpart of another value go through a switch, and the function keys are shifted as one
 * block.
 */
#include "engine/window/KeyMap.h"

namespace Engine {

// SDL names letter keys by their lower-case codes, so 'A' to 'Z' are cut out of the cast range and
// end as None.
KeyCode ToKeyCode(SDL_Keycode key) {
    // Printable keys and the control characters share their ASCII codes with SDL.
    if (key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_ESCAPE || key == SDLK_DELETE ||
        (key >= SDLK_SPACE && key <= SDLK_z && !(key >= 'A' && key <= 'Z')))
        return KeyCode(int(key));
    switch (key) {
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        default: break;
    }
    // Needs both enumerations to number F1 to F12 without gaps: SDLK_F3 is 2 past SDLK_F1 and
    // becomes F1 + 2.
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode(int(KeyCode::F1) + int(key - SDLK_F1));
    return KeyCode::None;
}

}  // namespace Engine
