#pragma once
// One finger on the touch screen in the current frame.
#include <glm/glm.hpp>

namespace Engine {

// Began on the finger's first frame; Moved or Stationary while it stays; Ended (lifted) or
// Canceled (taken away by the system) on its last frame, after which it is gone.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    // Screen pixels from the lower-left corner.
    glm::vec2 position{0.0f};
    // Movement since the previous frame (0 on the first frame).
    glm::vec2 deltaPosition{0.0f};
    // 1 for a single tap; one more for each quick tap near the previous one.
    int tapCount = 1;
    // Made by the desktop's touch emulation (the held mouse button, or a finger the game
    // holds itself), not by a real finger. The UI hears the mouse itself, never these.
    bool emulated = false;
};

}  // namespace Engine
