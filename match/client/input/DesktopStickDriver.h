#pragma once
// Desktop play: keys and mouse buttons hold the window's virtual fingers on the match sticks,
// so the sticks and the touch manager work as on a phone. W A S D or the arrows hold one on the
// movement stick at its centre plus the direction times its radius; the left button holds one
// on the regular attack stick, the right button on the super shot stick, offset toward the
// ground point under the cursor (an artillery shot lands under it; a direct shot pulls as far
// as the cursor is from the player on screen, up to the radius); a click is a tap, and a
// click on an overlay button is the button's. Offsets are
// given in the stick's terms, so a flipped stick still shoots toward the cursor. While it runs
// the mouse's own touch emulation is off (restored when it goes). Client with a window only.
#include <functional>
#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Engine {
class IVirtualFingers;
class Camera;
}  // namespace Engine

namespace Ruvo::Match {

class RuvoJoystick;

class DesktopStickDriver : public Engine::Component {
public:
    static constexpr int MovementFinger = 0;
    static constexpr int RegularFinger = 1;
    static constexpr int SuperFinger = 2;

    // Where things are, by default the match's (overlay sticks, the local player, the match camera).
    struct Sources {
        RuvoJoystick* Movement = nullptr;
        RuvoJoystick* Regular = nullptr;
        RuvoJoystick* Super = nullptr;
        std::optional<glm::vec3> PlayerPosition;
        Engine::Camera* Camera = nullptr;
    };
    static Sources MatchSources();
    // Where this driver looks (the match's by default).
    std::function<Sources()> SourcesOf = &DesktopStickDriver::MatchSources;
    // The finger offset on an attack stick for a cursor at `cursor` (screen pixels).
    static glm::vec2 AttackOffset(const RuvoJoystick& stick, const glm::vec2& cursor, const glm::vec3& playerPosition,
                                  const Engine::Camera& camera);

    void Update() override;
    void OnDestroy() override;

private:
    struct Press {
        bool held = false;
        int frames = 0;
        glm::vec2 point{0.0f};
        bool following = true;
        Engine::Handle<RuvoJoystick> stick;
        bool blocked = false;  // pressed on an overlay button: nothing until released
    };
    void DriveMovement(Engine::IVirtualFingers& fingers, RuvoJoystick* stick);
    void DriveAttack(Engine::IVirtualFingers& fingers, int button, int finger, RuvoJoystick* stick, const Sources& sources,
                     Press& press);
    void Release(Engine::IVirtualFingers& fingers, int finger, Press& press);

    bool _emulationTaken = false;
    bool _emulationWas = true;
    Press _movement, _regular, _super;
};

}  // namespace Ruvo::Match
