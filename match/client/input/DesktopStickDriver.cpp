/*
 * Turns held keys and mouse buttons into virtual fingers on the match sticks. Update takes fresh
 * sources, then runs the movement drive and both attack drives, each with its own Press record of
 * whether the finger is down, where it landed and which stick it is on. A finger lands on the
 * stick's centre in one frame and is pulled off it from the next; Release lifts it. Touch
 * emulation goes off on the first Update that finds virtual fingers and is put back in OnDestroy.
 */
#include "match/client/input/DesktopStickDriver.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/matchclient/IMatchUI.h"
#include "contracts/players/IPlayer.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Ray.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualFingers.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/input/JoystickAimingHelper.h"
#include "match/client/input/RuvoJoystick.h"
#include "match/core/MatchManager.h"

namespace Ruvo::Match {

namespace {
// A null stick, or another implementation of the interface, gives null, which the drive methods
// treat as nothing to hold.
RuvoJoystick* Stick(IRuvoJoystick* stick) { return dynamic_cast<RuvoJoystick*>(stick); }

// A click on an overlay button is the button's, not a shot.
bool OverAButton(const glm::vec2& position) {
    for (const auto& hit : Engine::UI::GraphicRaycaster::RaycastAll(position))
        if (hit.gameObject && hit.gameObject->GetComponentInParent<Engine::UI::Button>()) return true;
    return false;
}
}  // namespace

DesktopStickDriver::Sources DesktopStickDriver::MatchSources() {
    Sources s;
    if (IMatchUI* ui = IMatchUI::Instance()) {
        s.Movement = Stick(ui->MovementJoystick());
        s.Regular = Stick(ui->RegularAttackJoystick());
        s.Super = Stick(ui->SuperShotJoystick());
    }
    // Without a local player the position stays empty, and the attack fingers then rest on their
    // press points.
    if (MatchManager* manager = MatchManager::Current())
        if (const IPlayer* local = manager->LocalPlayer()) s.PlayerPosition = local->SceneObject().GetTransform().Position();
    if (auto* camera = dynamic_cast<MatchCameraManager*>(IMatchCameraManager::Instance()))
        if (camera->Rig()) s.Camera = camera->Rig()->Camera();
    return s;
}

glm::vec2 DesktopStickDriver::AttackOffset(const RuvoJoystick& stick, const glm::vec2& cursor, const glm::vec3& playerPosition,
                                           const Engine::Camera& camera) {
    // The cursor's ray is cut with a level plane through the player's position, not with the
    // scene, so the height of objects under the cursor does not bend the aim.
    const Engine::Ray ray = camera.ScreenPointToRay(cursor);
    const Engine::Plane ground(glm::vec3(0.0f, 1.0f, 0.0f), playerPosition);
    float enter = 0.0f;
    // A ray that misses the plane gives no aim, and the zero offset leaves the finger where it was
    // pressed.
    if (!ground.Raycast(ray, enter)) return glm::vec2(0.0f);
    const glm::vec3 point = ray.GetPoint(enter);
    const glm::vec2 world(point.x - playerPosition.x, point.z - playerPosition.z);
    const float distance = glm::length(world);
    // Guards the division below when the cursor is right on the player.
    if (distance <= 1e-4f) return glm::vec2(0.0f);
    // Stick x is world x, stick y world z; a flipped stick mirrors its outputs, so its finger
    // goes the other way to aim at the same point.
    glm::vec2 direction = world / distance;
    if (stick.IsFlipped()) direction = -direction;
    const auto* aiming = stick.GetComponent<JoystickAimingHelper>();
    if (aiming && aiming->Initialized() && aiming->IsArtillery() && aiming->ArtilleryMaxDistance() > 0.0f) {
        const float min = aiming->AimMinMagnitude();
        // The inverse of JoystickAimingHelper::FixedUpdate, which turns pull into distance. With a
        // minimum of 0.2, a max distance of 10 and the cursor 5 away, the share is 0.5 and the
        // pull 0.6001, which the helper maps back to about 5. The extra 1e-4 gets past the
        // helper's strict comparison with the minimum; points beyond the max distance count as
        // full pull.
        const float share = std::clamp(distance / aiming->ArtilleryMaxDistance(), 0.0f, 1.0f);
        // Just past the minimum pull lands at the player: a point under the player is a tap.
        const float pull = share > 0.0f ? min + share * (1.0f - min) + 1e-4f : 0.0f;
        // At full share the extra 1e-4 would make the pull 1.0001, hence the cap at 1.
        return direction * std::min(pull, 1.0f) * stick.ActualRadius();
    }
    // For a direct shot the direction comes from the ground point and only the length from the
    // screen.
    const glm::vec3 playerScreen = camera.WorldToScreenPoint(playerPosition);
    const float pixels = glm::length(cursor - glm::vec2(playerScreen));
    return direction * std::min(pixels, stick.ActualRadius());
}

void DesktopStickDriver::Update() {
    Engine::IVirtualFingers* fingers = Engine::IVirtualFingers::Current();
    if (!fingers) return;
    // Saved only once: a later frame would read back the false set here and lose the value to
    // restore.
    if (!_emulationTaken) {
        _emulationTaken = true;
        _emulationWas = fingers->TouchEmulation();
        fingers->SetTouchEmulation(false);
    }
    // With no source function the sticks are all null, so each drive releases what it holds.
    const Sources sources = SourcesOf ? SourcesOf() : Sources{};
    DriveMovement(*fingers, sources.Movement);
    DriveAttack(*fingers, 0, RegularFinger, sources.Regular, sources, _regular);
    DriveAttack(*fingers, 1, SuperFinger, sources.Super, sources, _super);
}

void DesktopStickDriver::DriveMovement(Engine::IVirtualFingers& fingers, RuvoJoystick* stick) {
    using Engine::Input;
    using Engine::KeyCode;
    // Opposite keys cancel out: W with S sums to zero and counts as no key at all. W with the up
    // arrow still counts once.
    glm::vec2 direction(0.0f);
    if (Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow)) direction.y += 1.0f;
    if (Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow)) direction.y -= 1.0f;
    if (Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow)) direction.x += 1.0f;
    if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow)) direction.x -= 1.0f;
    if (!stick || !stick->IsActivated() || direction == glm::vec2(0.0f)) {
        Release(fingers, MovementFinger, _movement);
        return;
    }
    // Keeps diagonals at the same pull: W with D gives (1, 1), which becomes about (0.71, 0.71).
    direction = glm::normalize(direction);
    if (!_movement.held) {
        _movement = Press{true, 0, stick->CenterPosition(), stick->_enableFollowing, stick};
        fingers.SetVirtualFinger(MovementFinger, _movement.point);
        return;
    }
    // Measured from the point where the finger landed, not from the stick's present centre, which
    // may have moved since to follow the finger.
    fingers.SetVirtualFinger(MovementFinger, _movement.point + direction * stick->Radius());
}

void DesktopStickDriver::DriveAttack(Engine::IVirtualFingers& fingers, int button, int finger, RuvoJoystick* stick,
                                     const Sources& sources, Press& press) {
    using Engine::Input;
    // A stick that goes away or is deactivated ends the press even while the button is still down.
    if (!Input::GetMouseButton(button) || !stick || !stick->IsActivated()) {
        Release(fingers, finger, press);
        return;
    }
    // Stays blocked until the release branch above runs, so dragging off the overlay button does
    // not start a shot.
    if (press.blocked) return;
    if (!press.held) {
        if (Input::GetMouseButtonDown(button) && OverAButton(Input::MousePosition())) {
            press.blocked = true;
            return;
        }
        // Down on the stick's centre: a release before the next frame is a tap.
        press = Press{true, 0, stick->CenterPosition(), stick->_enableFollowing, stick};
        stick->_enableFollowing = false;  // the pull is placed, not dragged
        fingers.SetVirtualFinger(finger, press.point);
        return;
    }
    ++press.frames;
    glm::vec2 offset(0.0f);
    if (sources.PlayerPosition && sources.Camera)
        offset = AttackOffset(*stick, Input::MousePosition(), *sources.PlayerPosition, *sources.Camera);
    fingers.SetVirtualFinger(finger, press.point + offset);
}

// The blocked mark is cleared before the early return because a blocked press was never held.
void DesktopStickDriver::Release(Engine::IVirtualFingers& fingers, int finger, Press& press) {
    press.blocked = false;
    if (!press.held) return;
    fingers.LiftVirtualFinger(finger);
    // Reached through the handle, since the stick may have been destroyed during the press. An
    // attack press had switched following off; a movement press writes back the value it found.
    if (RuvoJoystick* stick = press.stick.Get()) stick->_enableFollowing = press.following;
    press = Press{};
}

void DesktopStickDriver::OnDestroy() {
    Engine::IVirtualFingers* fingers = Engine::IVirtualFingers::Current();
    if (!fingers) return;
    for (auto [finger, press] : {std::pair{MovementFinger, &_movement}, std::pair{RegularFinger, &_regular}, std::pair{SuperFinger, &_super}})
        Release(*fingers, finger, *press);
    // Restored only if Update took it over; otherwise the member's default would overwrite a
    // setting this driver never touched.
    if (_emulationTaken) fingers->SetTouchEmulation(_emulationWas);
}

}  // namespace Ruvo::Match
