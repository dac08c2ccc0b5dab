#pragma once
// A touch joystick of the match HUD (the presentation implements it).
#include "engine/core/Object.h"  // glm vectors

namespace Ruvo::Match {

class IRuvoJoystick {
public:
    virtual ~IRuvoJoystick() = default;
    // Pull 0..1.
    virtual float PullMagnitude() const = 0;
    virtual float Horizontal() const = 0;
    virtual float Vertical() const = 0;
    // The normalised handle direction.
    virtual glm::vec2 Direction() const = 0;
    // Touch radius x (1 + addon) when extended.
    virtual void Activate(bool extendInteractibleArea, float extensionRatioAddon) = 0;
    // The match overlay's controls: a disabled stick takes no touch (a held one is released),
    // a hidden one is not drawn, a flipped one reads its pull turned 180 degrees. Sticks that
    // are only read (scripted input) have none of these and keep the defaults.
    virtual void SetEnabled(bool /*enabled*/) {}
    virtual void SetVisible(bool /*visible*/) {}
    virtual void SetFlipped() {}
};

}  // namespace Ruvo::Match
