#pragma once
// The aiming helper on an attack joystick (JoystickAimingHelper): aiming is active while the
// pull exceeds the tap threshold; for artillery it keeps the target the pull marks. It calls
// the fire action on release, except after a pull that went beyond the threshold and back.
#include <functional>

#include "engine/core/Object.h"  // glm

namespace Ruvo::Match {

class IJoystickAimingHelper {
public:
    virtual ~IJoystickAimingHelper() = default;
    virtual void Initialize(float aimMinMagnitude, std::function<void()> fire, bool isArtillery,
                            float artilleryMaxDistance) = 0;
    virtual bool AimingActive() const = 0;
    // The local player's position plus the artillery offset.
    virtual glm::vec3 ArtilleryTargetPosition() const = 0;
    virtual float ArtilleryDistance() const = 0;
};

}  // namespace Ruvo::Match
