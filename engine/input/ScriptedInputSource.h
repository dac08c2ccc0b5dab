#pragma once
// An input source driven by code (tests, replays). Its state holds from frame to frame
// until changed, either by the editing calls or by a script of frames, one consumed per
// poll, each giving the fingers on the screen in that frame; after the script the last
// frame's fingers stay.
#include <deque>
#include <map>
#include <vector>

#include "engine/input/InputSource.h"

namespace Engine {

class ScriptedInputSource final : public IInputSource {
public:
    struct Finger {
        int fingerId = 0;
        glm::vec2 position{0.0f};
    };
    using Frame = std::vector<Finger>;

    // Puts a finger down or moves it.
    void TouchDown(int fingerId, const glm::vec2& position);
    void TouchMove(int fingerId, const glm::vec2& position) { TouchDown(fingerId, position); }
    // The finger is lifted (absent from the next poll on).
    void TouchUp(int fingerId);
    // The next poll reports the finger cancelled; then it is gone.
    void TouchCancel(int fingerId);
    void Script(std::vector<Frame> frames);
    bool ScriptDone() const { return _script.empty(); }

    void SetMousePosition(const glm::vec2& position) { _mousePosition = position; }
    // 0 left, 1 right, 2 middle.
    void SetMouseButton(int button, bool held);
    void SetKey(KeyCode key, bool held);

    InputSnapshot Poll() override;

private:
    std::vector<Finger> _fingers;
    std::vector<int> _cancelled;
    std::deque<Frame> _script;
    glm::vec2 _mousePosition{0.0f};
    std::array<bool, 3> _mouseButtons{false, false, false};
    std::set<KeyCode> _keys;
};

}  // namespace Engine
