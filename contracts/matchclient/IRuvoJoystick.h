#pragma once
// A touch joystick of the match HUD (the presentation implements it).
#include <glm/vec2.hpp>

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
};

}  // namespace Ruvo::Match
