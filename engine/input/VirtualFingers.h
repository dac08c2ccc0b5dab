#pragma once
// Fingers the game itself holds on the screen, a desktop's stand-in for touches (keys and
// mouse buttons turned into touches). An input source that can hold them implements this; the
// fingers come back as touches marked emulated, one poll after they are set.
#include <glm/glm.hpp>

namespace Engine {

class IVirtualFingers {
public:
    virtual ~IVirtualFingers() = default;
    // Puts finger `n` down (or moves it); lifts it; cancels it.
    virtual void SetVirtualFinger(int n, const glm::vec2& position) = 0;
    virtual void LiftVirtualFinger(int n) = 0;
    virtual void CancelVirtualFinger(int n) = 0;
    // The touch id finger `n` reports.
    virtual int VirtualFingerTouchId(int n) const = 0;
    // The primary mouse button standing in for a finger.
    virtual bool TouchEmulation() const = 0;
    virtual void SetTouchEmulation(bool on) = 0;

    // The current input system's source, when it holds virtual fingers; null otherwise.
    static IVirtualFingers* Current();
};

}  // namespace Engine
