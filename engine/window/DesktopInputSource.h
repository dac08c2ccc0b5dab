#pragma once
// The input source of a desktop window: the mouse, the keyboard, real touch fingers and
// touch emulation, fed by the window's event pump and polled by the input system once per
// frame.
//
// - Presses that start and end between two polls are still seen: the poll after the press
//   reports the button (key, finger) held, the next one released.
// - Real fingers get small ids, the smallest free one from 1; an id is free again once the
//   poll that reported its finger lifted has run.
// - Touch emulation (on by default): while the left mouse button is held, a finger with id
//   EmulatedFingerId follows the cursor. The game may also hold virtual fingers (ids from
//   FirstVirtualFingerId: VirtualFingerId(n) for n = 0, 1, ...) at positions it sets.
//   Emulated fingers carry the emulated mark, so the UI (which hears the mouse itself)
//   skips them.
// - Focus loss releases every key and button and cancels every finger.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputSource.h"
#include "engine/input/VirtualFingers.h"

namespace Engine {

class DesktopInputSource final : public IInputSource, public IVirtualFingers {
public:
    static constexpr int EmulatedFingerId = 1000;
    static constexpr int FirstVirtualFingerId = 1001;
    static constexpr int MaxVirtualFingers = 1000;
    static int VirtualFingerId(int n) { return FirstVirtualFingerId + n; }

    // Positions are pixels from the lower-left corner. Buttons: 0 left, 1 right, 2 middle.
    void MouseMove(const glm::vec2& position);
    void MouseButton(int button, bool down, const glm::vec2& position);
    void Key(KeyCode key, bool down);
    // `deviceFinger` is any stable key of the device's finger; returns the small id.
    int FingerDown(int64_t deviceFinger, const glm::vec2& position);
    void FingerMove(int64_t deviceFinger, const glm::vec2& position);
    void FingerUp(int64_t deviceFinger, const glm::vec2& position);
    void FocusLost();

    bool TouchEmulation() const override { return _touchEmulation; }
    // Turning it off lifts the emulated finger.
    void SetTouchEmulation(bool on) override;
    // Puts virtual finger `n` (0 up to MaxVirtualFingers - 1) down, or moves it.
    // Throws std::out_of_range for other numbers.
    void SetVirtualFinger(int n, const glm::vec2& position) override;
    void LiftVirtualFinger(int n) override;
    void CancelVirtualFinger(int n) override;
    int VirtualFingerTouchId(int n) const override { return VirtualFingerId(n); }

    // Runs at the start of every poll (the window pumps its events there).
    void SetBeforePoll(std::function<void()> fn) { _beforePoll = std::move(fn); }

    InputSnapshot Poll() override;

private:
    enum class FingerState { Down, Lifted, Cancelled };
    struct Finger {
        int id = 0;
        int64_t device = 0;
        bool real = false;
        bool emulated = false;
        glm::vec2 position{0.0f};
        FingerState state = FingerState::Down;
        bool reported = false;  // a poll has shown it down
    };
    Finger* FindById(int id);
    Finger* FindReal(int64_t device);
    int SmallestFreeId() const;
    static void CheckVirtual(int n);
    void EndFinger(Finger& f, FingerState how, const glm::vec2* at);

    std::vector<Finger> _fingers;
    glm::vec2 _mouse{0.0f};
    std::array<bool, 3> _held{false, false, false};
    std::array<bool, 3> _pressedSincePoll{false, false, false};
    std::set<KeyCode> _keys;
    std::set<KeyCode> _keysPressedSincePoll;
    bool _touchEmulation = true;
    std::function<void()> _beforePoll;
};

}  // namespace Engine
