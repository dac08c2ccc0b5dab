#pragma once
// This frame's input: touches, the mouse and keys, as the input system read them at the
// start of the frame (before any component's Update). Without an input system everything
// reads as idle.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace Engine {

class Input {
public:
    static int TouchCount();
    // Throws std::out_of_range for an index not below TouchCount().
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    static glm::vec2 MousePosition();
    // 0 left, 1 right, 2 middle; other buttons read as up.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // A touch that begins within this time and distance of the last lifted touch counts as
    // another tap of it.
    static constexpr double MultiTapSeconds = 0.5;
    static constexpr float MultiTapPixels = 50.0f;
};

// Reads a source once per frame in the EarlyUpdate phase and, unless told otherwise, feeds
// touches and mouse buttons to the current UI event system (PointerBridge). One exists at a
// time (the application or a test owns it); its end clears the input state.
class InputSystem {
public:
    explicit InputSystem(std::shared_ptr<IInputSource> source, bool feedUi = true);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem* Current();
    IInputSource& Source() { return *_source; }
    bool FeedsUi() const { return _feedUi; }
    void SetFeedUi(bool feed) { _feedUi = feed; }

    // Polls the source and updates the state (the frame hook does this).
    void Update();

private:
    std::shared_ptr<IInputSource> _source;
    bool _feedUi;
    HookId _hook = 0;
};

}  // namespace Engine
