#pragma once
// The aiming helper on an attack stick: aiming is active while the pull exceeds the minimum;
// the release fires, unless the press pulled beyond the minimum and came back into the dead
// zone (a cancel); for artillery it keeps the landing point the pull marks, from the player at
// the minimum pull to the max distance at full pull (updated every fixed step).
#include <functional>

#include "contracts/matchclient/IJoystickAimingHelper.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Ruvo::Match {

class RuvoJoystick;

class JoystickAimingHelper : public Engine::Component, public IJoystickAimingHelper {
public:
    void Initialize(float aimMinMagnitude, std::function<void()> fire, bool isArtillery,
                    float artilleryMaxDistance) override;
    bool AimingActive() const override { return _aimingActive; }
    glm::vec3 ArtilleryTargetPosition() const override;
    float ArtilleryDistance() const override;
    void OnJoystickReleased();

    bool Initialized() const { return _initialized; }
    bool IsArtillery() const { return _isArtillery; }
    float AimMinMagnitude() const { return _aimMinMagnitude; }
    float ArtilleryMaxDistance() const { return _artilleryMaxDistance; }
    // The landing point's offset from the local player (y is 0).
    glm::vec3 ArtilleryTargetOffset() const { return _artilleryTargetPosition; }
    // The local player's object (artillery); the match manager's local player by default.
    void SetLocalPlayerObject(Engine::GameObject* player) { _localPlayer = player; }

    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    bool _initialized = false;
    RuvoJoystick* _joystick = nullptr;
    Engine::Handle<RuvoJoystick> _joystickHandle;
    Engine::CallbackId _releaseSubscription = 0;
    bool _subscribed = false;
    bool _aimingActive = false;
    bool _regularAimingStartedAiming = false;
    bool _ignoreNextJoystickRelease = false;
    float _aimMinMagnitude = 0.0f;
    bool _isArtillery = false;
    float _artilleryMaxDistance = 0.0f;
    glm::vec3 _artilleryTargetPosition{0.0f};
    std::function<void()> _fire;
    Engine::Handle<Engine::GameObject> _localPlayer;
};

}  // namespace Ruvo::Match
