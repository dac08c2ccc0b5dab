/*
 * Collects mouse, key and finger events between polls and turns them into one snapshot per Poll.
 * Real, mouse-emulated and virtual fingers share one list, where a finger that has ended stays
 * until a poll has reported its end. Buttons and keys are kept twice, as held now and as pressed
 * since the last poll, so that a short press is not lost.
 */
#include "engine/window/DesktopInputSource.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {

DesktopInputSource::Finger* DesktopInputSource::FindById(int id) {
    for (auto& f : _fingers)
        if (f.id == id) return &f;
    return nullptr;
}

// Only a finger still down matches. A device finger that returns before its lift was polled
// therefore starts a new contact with another id. The `real` test keeps out emulated fingers,
// whose device is 0.
DesktopInputSource::Finger* DesktopInputSource::FindReal(int64_t device) {
    for (auto& f : _fingers)
        if (f.real && f.device == device && f.state == FingerState::Down) return &f;
    return nullptr;
}

int DesktopInputSource::SmallestFreeId() const {
    for (int id = 1;; ++id) {
        bool used = false;
        // Ended fingers still in the list count as used: if finger 1 was lifted but not yet
        // polled, the next one gets 2.
        for (auto& f : _fingers) used = used || f.id == id;
        if (!used) return id;
    }
}

void DesktopInputSource::CheckVirtual(int n) {
    // The range keeps the ids apart: -1 would give 1000, the id of the mouse's finger.
    if (n < 0 || n >= MaxVirtualFingers)
        throw std::out_of_range("DesktopInputSource: virtual finger " + std::to_string(n) + " is out of range");
}

void DesktopInputSource::EndFinger(Finger& f, FingerState how, const glm::vec2* at) {
    // The first ending stands, so a lift that arrives after a cancel changes nothing.
    if (f.state != FingerState::Down) return;
    f.state = how;
    if (at) f.position = *at;
}

void DesktopInputSource::MouseMove(const glm::vec2& position) {
    _mouse = position;
    if (Finger* f = FindById(EmulatedFingerId); f && f->state == FingerState::Down) f->position = position;
}

void DesktopInputSource::MouseButton(int button, bool down, const glm::vec2& position) {
    if (button < 0 || button > 2) return;
    MouseMove(position);
    const size_t b = size_t(button);
    _held[b] = down;
    // A release leaves this mark alone; Poll clears it after reporting the press.
    if (down) _pressedSincePoll[b] = true;
    if (button != 0 || !_touchEmulation) return;
    Finger* f = FindById(EmulatedFingerId);
    if (down) {
        if (f) {
            // Pressed again before the lift was polled: the same finger goes on.
            f->state = FingerState::Down;
            f->position = position;
        } else {
            _fingers.push_back({EmulatedFingerId, 0, false, true, position, FingerState::Down});
        }
    } else if (f) {
        EndFinger(*f, FingerState::Lifted, &position);
    }
}

void DesktopInputSource::Key(KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    if (down) {
        _keys.insert(key);
        _keysPressedSincePoll.insert(key);
    } else {
        _keys.erase(key);
    }
}

int DesktopInputSource::FingerDown(int64_t deviceFinger, const glm::vec2& position) {
    // A repeated down for a finger already held only moves it and keeps its id.
    if (Finger* f = FindReal(deviceFinger)) {
        f->position = position;
        return f->id;
    }
    const int id = SmallestFreeId();
    _fingers.push_back({id, deviceFinger, true, false, position, FingerState::Down});
    return id;
}

void DesktopInputSource::FingerMove(int64_t deviceFinger, const glm::vec2& position) {
    if (Finger* f = FindReal(deviceFinger)) f->position = position;
}

void DesktopInputSource::FingerUp(int64_t deviceFinger, const glm::vec2& position) {
    if (Finger* f = FindReal(deviceFinger)) EndFinger(*f, FingerState::Lifted, &position);
}

void DesktopInputSource::FocusLost() {
    _held = {false, false, false};
    // Presses not yet polled are dropped too, otherwise the next poll would still report them as
    // held.
    _pressedSincePoll = {false, false, false};
    _keys.clear();
    _keysPressedSincePoll.clear();
    for (auto& f : _fingers) EndFinger(f, FingerState::Cancelled, nullptr);
}

void DesktopInputSource::SetTouchEmulation(bool on) {
    _touchEmulation = on;
    if (Finger* f = FindById(EmulatedFingerId); f && !on) EndFinger(*f, FingerState::Lifted, nullptr);
}

void DesktopInputSource::SetVirtualFinger(int n, const glm::vec2& position) {
    CheckVirtual(n);
    const int id = VirtualFingerId(n);
    // This also revives a finger that was lifted or cancelled but not yet polled, so the contact
    // goes on under the same id.
    if (Finger* f = FindById(id)) {
        f->state = FingerState::Down;
        f->position = position;
        return;
    }
    _fingers.push_back({id, 0, false, true, position, FingerState::Down});
}

void DesktopInputSource::LiftVirtualFinger(int n) {
    CheckVirtual(n);
    if (Finger* f = FindById(VirtualFingerId(n))) EndFinger(*f, FingerState::Lifted, nullptr);
}

void DesktopInputSource::CancelVirtualFinger(int n) {
    CheckVirtual(n);
    if (Finger* f = FindById(VirtualFingerId(n))) EndFinger(*f, FingerState::Cancelled, nullptr);
}

InputSnapshot DesktopInputSource::Poll() {
    // Runs before anything is read, so events pumped here are already part of this snapshot.
    if (_beforePoll) _beforePoll();
    InputSnapshot s;
    std::vector<Finger> kept;
    for (Finger& f : _fingers) {
        InputContact c;
        c.fingerId = f.id;
        c.position = f.position;
        c.emulated = f.emulated;
        // A tap between two polls shows down once, then lifted, so its id is not reused
        // while the input system still holds it.
        const bool showDown = f.state == FingerState::Down || (f.state == FingerState::Lifted && !f.reported);
        c.state = showDown ? InputContact::State::Down
                  : f.state == FingerState::Lifted ? InputContact::State::Up
                                                   : InputContact::State::Cancelled;
        s.contacts.push_back(c);
        // Set before the copy into `kept`, which has to carry the mark to the next poll.
        f.reported = true;
        // Lifted and cancelled fingers are reported once: their ids are free from now on.
        if (showDown) kept.push_back(f);
    }
    _fingers = std::move(kept);
    s.mousePosition = _mouse;
    // A click that began and ended since the last poll has _held false but the mark true, so it
    // reads as held once and as released in the next poll.
    for (size_t b = 0; b < 3; ++b) s.mouseButtons[b] = _held[b] || _pressedSincePoll[b];
    _pressedSincePoll = {false, false, false};
    s.keys = _keys;
    s.keys.insert(_keysPressedSincePoll.begin(), _keysPressedSincePoll.end());
    _keysPressedSincePoll.clear();
    return s;
}

}  // namespace Engine
