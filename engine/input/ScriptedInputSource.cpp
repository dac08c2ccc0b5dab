/*
 * Holds fingers, buttons and keys as plain state that the editing calls change and Poll copies
 * into a snapshot. A lifted finger is simply missing from the next snapshot, while a cancelled one
 * is reported once more before it goes.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {

void ScriptedInputSource::TouchDown(int fingerId, const glm::vec2& position) {
    for (auto& f : _fingers)
        if (f.fingerId == fingerId) {
            f.position = position;
            return;
        }
    _fingers.push_back({fingerId, position});
}

void ScriptedInputSource::TouchUp(int fingerId) {
    _fingers.erase(std::remove_if(_fingers.begin(), _fingers.end(), [&](const Finger& f) { return f.fingerId == fingerId; }),
                   _fingers.end());
}

void ScriptedInputSource::TouchCancel(int fingerId) {
    // Only noted here, because the finger must still be in the list when the next Poll reports it.
    _cancelled.push_back(fingerId);
}

void ScriptedInputSource::Script(std::vector<Frame> frames) {
    for (auto& f : frames) _script.push_back(std::move(f));
}

void ScriptedInputSource::SetMouseButton(int button, bool held) {
    if (button < 0 || button > 2) throw std::out_of_range("ScriptedInputSource::SetMouseButton: button " + std::to_string(button));
    _mouseButtons[size_t(button)] = held;
}

void ScriptedInputSource::SetKey(KeyCode key, bool held) {
    if (held) _keys.insert(key);
    else _keys.erase(key);
}

InputSnapshot ScriptedInputSource::Poll() {
    if (!_script.empty()) {
        // A script frame replaces the whole finger list, including fingers put down by TouchDown.
        _fingers = std::move(_script.front());
        _script.pop_front();
    }
    InputSnapshot s;
    for (auto& f : _fingers) {
        const bool cancelled = std::find(_cancelled.begin(), _cancelled.end(), f.fingerId) != _cancelled.end();
        s.contacts.push_back({f.fingerId, f.position, cancelled ? InputContact::State::Cancelled : InputContact::State::Down});
    }
    // Removed only after the snapshot is built; a cancelled id that matched no finger is forgotten
    // without a report.
    for (int id : _cancelled) TouchUp(id);
    _cancelled.clear();
    s.mousePosition = _mousePosition;
    s.mouseButtons = _mouseButtons;
    s.keys = _keys;
    return s;
}

}  // namespace Engine
