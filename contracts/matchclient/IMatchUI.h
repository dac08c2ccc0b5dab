#pragma once
// The match HUD as the players use it: its three joysticks. The presentation installs the one
// instance; a headless process has none.
namespace Ruvo::Match {

class IRuvoJoystick;

class IMatchUI {
public:
    virtual ~IMatchUI() = default;
    virtual IRuvoJoystick* MovementJoystick() = 0;
    virtual IRuvoJoystick* RegularAttackJoystick() = 0;
    virtual IRuvoJoystick* SuperShotJoystick() = 0;

    static IMatchUI* Instance() { return Slot(); }
    static void Install(IMatchUI* ui) { Slot() = ui; }

private:
    static IMatchUI*& Slot() {
        static IMatchUI* ui = nullptr;
        return ui;
    }
};

}  // namespace Ruvo::Match
