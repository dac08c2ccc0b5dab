#pragma once
// The three sticks of the match overlay as code-built templates (JoystickTemplates names),
// with the scene values of content "MatchClient/Joysticks": where each stick sits, its size,
// its activation and follow rectangles, its interaction priority and its idle opacity. The
// super shot stick carries its charge gauge.
#include <string>

#include <glm/vec2.hpp>

namespace Engine {
class GameObject;
}

namespace Ruvo::Match {

class RuvoJoystick;

struct JoystickSettings {
    int Priority = 0;
    // Fractions of the parent rectangle (x from the left, y from the bottom).
    glm::vec2 Center{0.5f, 0.5f};
    float Diameter = 200.0f;
    float InactiveAlpha = 0.25f;
    bool AllowReposition = true;
    bool RevertToOrigin = true;
    bool UseExtendedActivationArea = true;
    glm::vec2 ActivationMin{0.0f}, ActivationMax{0.0f};
    bool EnableFollowing = true;
    glm::vec2 FollowMin{0.0f}, FollowMax{1.0f};
    bool WithChargeGauge = false;

    // The named stick's values from content (the defaults above where content has none).
    static JoystickSettings FromContent(const std::string& templateName);
};

class JoystickTemplateBuilder {
public:
    // Builds a stick under `root` (which is made to cover its parent): its activation and
    // follow rectangles, the stick with its ring and knob, and the charge gauge when asked.
    static RuvoJoystick* Build(Engine::GameObject& root, const JoystickSettings& settings);
    // Registers the three templates where nobody has (idempotent).
    static void Register();
};

}  // namespace Ruvo::Match
