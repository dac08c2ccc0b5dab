#pragma once
// Where input comes from: polled once per frame for the state of that moment. A source
// reports held state only, so a press must be reported for at least one poll to be seen.
#include <array>
#include <set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/KeyCode.h"

namespace Engine {

struct InputContact {
    enum class State {
        Down,       // touching
        Up,         // lifted this frame at `position` (a finger simply left out is lifted too)
        Cancelled,  // taken away by the system this frame
    };
    int fingerId = 0;
    glm::vec2 position{0.0f};
    State state = State::Down;
    // An emulated finger (see Touch::emulated).
    bool emulated = false;
};

struct InputSnapshot {
    std::vector<InputContact> contacts;
    glm::vec2 mousePosition{0.0f};
    // Left, right, middle.
    std::array<bool, 3> mouseButtons{false, false, false};
    std::set<KeyCode> keys;
};

class IInputSource {
public:
    virtual ~IInputSource() = default;
    virtual InputSnapshot Poll() = 0;
};

}  // namespace Engine
