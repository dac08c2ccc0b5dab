/*
 * Watches the pull of the stick on its own object and decides at the release whether the shot
 * fires. Initialize comes first: it finds the stick, subscribes to its release and stores the
 * callback. Update then marks when the pull crosses the minimum, FixedUpdate turns an artillery
 * pull into a landing offset, and the release handler uses up the cancel mark.
 */
#include "match/client/input/JoystickAimingHelper.h"

#include <glm/geometric.hpp>

#include "contracts/players/IPlayer.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "match/client/input/RuvoJoystick.h"
#include "match/core/MatchManager.h"

namespace Ruvo::Match {

void JoystickAimingHelper::Initialize(float aimMinMagnitude, std::function<void()> fire, bool isArtillery,
                                      float artilleryMaxDistance) {
    _joystick = GetComponent<RuvoJoystick>();
    _joystickHandle = _joystick;
    if (!_joystick) {
        Engine::Log::Error("RuvoJoystick not found");
        return;
    }
    // A repeated Initialize drops the earlier subscription, or one release would fire twice.
    if (_subscribed) _joystick->OnReleaseEvent.Remove(_releaseSubscription);
    _releaseSubscription = _joystick->OnReleaseEvent.Add([this] { OnJoystickReleased(); });
    _subscribed = true;
    _aimMinMagnitude = aimMinMagnitude;
    _fire = std::move(fire);
    _isArtillery = isArtillery;
    _artilleryMaxDistance = artilleryMaxDistance;
    if (isArtillery) {
        // An object set beforehand through SetLocalPlayerObject is kept.
        if (!_localPlayer)
            if (MatchManager* manager = MatchManager::Current())
                if (const IPlayer* local = manager->LocalPlayer()) _localPlayer = &local->SceneObject();
        _artilleryTargetPosition = glm::vec3(0.0f);
        if (artilleryMaxDistance <= 0.0f) {
            // Already subscribed: a release of this stick still fires.
            Engine::Log::Error("Must set artillery max distance");
            return;
        }
    }
    _initialized = true;
}

glm::vec3 JoystickAimingHelper::ArtilleryTargetPosition() const {
    const Engine::GameObject* player = _localPlayer.Get();
    // Once the player's object is gone, the offset counts from the world origin.
    return (player ? player->GetTransform().Position() : glm::vec3(0.0f)) + _artilleryTargetPosition;
}

float JoystickAimingHelper::ArtilleryDistance() const { return glm::length(_artilleryTargetPosition); }

void JoystickAimingHelper::Update() {
    if (!_initialized || !_joystickHandle) return;
    // Strictly greater: a pull exactly at the minimum is not aiming.
    _aimingActive = _joystick->Magnitude() > _aimMinMagnitude;
    // With a minimum of 0.2, pulls of 0.5 and then 0.1 mark the release as a cancel, and pulling
    // out again clears the mark. A tap never crosses the minimum, so it stays unmarked and fires.
    if (_aimingActive && !_regularAimingStartedAiming) {
        _regularAimingStartedAiming = true;
        _ignoreNextJoystickRelease = false;
    } else if (!_aimingActive && _regularAimingStartedAiming) {
        // Pulled out and back into the dead zone: the release cancels.
        _regularAimingStartedAiming = false;
        _ignoreNextJoystickRelease = true;
    }
}

void JoystickAimingHelper::FixedUpdate() {
    if (!_initialized || !_isArtillery || !_aimingActive || !_joystickHandle) return;
    const glm::vec2 direction = _joystick->Direction();
    // Stretches the pull above the minimum over the whole range: minimum 0.25, pull 0.5 and max
    // distance 9 give a share of one third and an offset of 3. A minimum of 1 leaves no span, so
    // it counts as full distance.
    const float span = 1.0f - _aimMinMagnitude;
    const float share = span > 0.0f ? (_joystick->Magnitude() - _aimMinMagnitude) / span : 1.0f;
    glm::vec3 offset = glm::vec3(direction.x, 0.0f, direction.y) * share * _artilleryMaxDistance;
    const float length = glm::length(offset);
    if (length > _artilleryMaxDistance) offset *= _artilleryMaxDistance / length;
    _artilleryTargetPosition = offset;
}

void JoystickAimingHelper::OnJoystickReleased() {
    _aimingActive = false;
    // Copied before the mark is cleared, so both the cancel and the firing path leave the next
    // press clean.
    const bool cancelled = _ignoreNextJoystickRelease;
    _ignoreNextJoystickRelease = false;
    // The press is over: the stick's return to rest is not a cancel, and the next press starts unmarked.
    _regularAimingStartedAiming = false;
    if (cancelled) return;
    if (_fire) Engine::GuardedCall("JoystickAimingHelper: fire", _fire);
}

void JoystickAimingHelper::OnDestroy() {
    _fire = nullptr;
    // The subscribed callback captures this object, so it must not outlive it on the stick.
    if (_subscribed)
        if (RuvoJoystick* joystick = _joystickHandle.Get()) joystick->OnReleaseEvent.Remove(_releaseSubscription);
    _subscribed = false;
}

}  // namespace Ruvo::Match
