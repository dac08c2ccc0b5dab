#pragma once
// A touch joystick of the match HUD (the presentation implements it).
#include "engine/core/Object.h"  // glm vectors

namespace Ruvo::Match {

class IJoystickAimingHelper;
class IChargingJoystickVisual;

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

    // A finger holds the stick.
    virtual bool HandleIsPressed() const { return false; }
    // Only an enabled stick takes touches; disabling a held stick releases it (a release may fire).
    virtual void SetEnabled(bool /*enabled*/) {}
    virtual bool IsEnabled() const { return true; }
    // Shows or hides the knob and ring; a hidden stick still handles touches.
    virtual void SetVisible(bool /*visible*/) {}
    // Opacity of the whole stick, 0..1.
    virtual void SetAlpha(float /*alpha*/) {}
    // From now on every output is mirrored through the centre (no way back).
    virtual void SetFlipped() {}
    // Adds the aiming helper to an attack stick's object (null where there is none).
    virtual IJoystickAimingHelper* AddAimingHelper() { return nullptr; }
    // The charge gauge of the super shot stick (null on the other sticks).
    virtual IChargingJoystickVisual* ChargingVisual() { return nullptr; }
};

// The super shot stick's charge gauge (ChargingJoystickVisualHandler).
class IChargingJoystickVisual {
public:
    virtual ~IChargingJoystickVisual() = default;
    // The charge to show, 0..1.
    virtual void SetFillBar(float ratio) = 0;
    // Every rise of the charge flashes (characters whose super does not charge over time).
    virtual void SetChargingFlashEffectAllowed(bool allowed) = 0;
};

}  // namespace Ruvo::Match
