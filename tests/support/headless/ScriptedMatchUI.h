#pragma once
// The HUD's three joysticks for a process with no screen: the movement stick holds a
// direction set by the script or a brain, and each attack stick is pulled toward a
// direction for one frame and released (the fire controller acts on the release).
#include <glm/vec2.hpp>

#include "contracts/matchclient/IMatchUI.h"
#include "contracts/matchclient/IRuvoJoystick.h"

namespace Ruvo::Testing::Headless {

class ScriptedJoystick : public Match::IRuvoJoystick {
public:
    // A direction longer than 1 is held at the rim; zero is a stick let go.
    void Hold(const glm::vec2& direction);
    void Release() { Hold(glm::vec2(0.0f)); }

    float PullMagnitude() const override { return _pull; }
    float Horizontal() const override { return _direction.x; }
    float Vertical() const override { return _direction.y; }
    glm::vec2 Direction() const override { return _direction; }
    void Activate(bool, float) override { ++_activations; }
    int Activations() const { return _activations; }

private:
    glm::vec2 _direction{0.0f};
    float _pull = 0.0f;
    int _activations = 0;
};

class ScriptedMatchUI : public Match::IMatchUI {
public:
    ScriptedJoystick Move, Regular, Super;

    Match::IRuvoJoystick* MovementJoystick() override { return &Move; }
    Match::IRuvoJoystick* RegularAttackJoystick() override { return &Regular; }
    Match::IRuvoJoystick* SuperShotJoystick() override { return &Super; }
};

}  // namespace Ruvo::Testing::Headless
