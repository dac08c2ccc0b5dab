#pragma once
// The size of the screen (or window) in pixels. Headless runs use 1920×1080 unless told
// otherwise; a window sets its drawable size here.
#include <glm/glm.hpp>

namespace Engine {

class Screen {
public:
    static constexpr int DefaultWidth = 1920;
    static constexpr int DefaultHeight = 1080;

    static int Width();
    static int Height();
    static glm::vec2 Size() { return {float(Width()), float(Height())}; }
    // Throws std::invalid_argument unless both are positive.
    static void SetResolution(int width, int height);
    // Back to the headless default.
    static void Reset();
};

}  // namespace Engine
