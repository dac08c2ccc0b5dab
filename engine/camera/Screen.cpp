/*
 * Holds one screen size for the whole process, which starts at the defaults and returns to them
 * through a handler registered with the runtime during static initialisation.
 */
#include "engine/camera/Screen.h"

#include "engine/core/Runtime.h"

#include <stdexcept>
#include <string>

namespace Engine {
namespace {
int g_width = Screen::DefaultWidth;
int g_height = Screen::DefaultHeight;
// Process-wide state that starts again with every runtime.
[[maybe_unused]] const bool g_resetRegisteredScreen = [] {
    Engine::Runtime::AddResetHandler("Screen", [] { Screen::Reset(); });
    return true;
}();
}  // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }

void Screen::SetResolution(int width, int height) {
    // Both values are checked before either is stored, so a throw leaves the previous size intact.
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("Screen::SetResolution: invalid size " + std::to_string(width) + "x" +
                                    std::to_string(height));
    g_width = width;
    g_height = height;
}

void Screen::Reset() {
    g_width = DefaultWidth;
    g_height = DefaultHeight;
}

}  // namespace Engine
