#pragma once
// A teleporter pad: the fields an arena layout sets. Its behaviour (status, activation) is
// added next to these fields.
#include <cstdint>

#include <glm/vec3.hpp>

#include "contracts/arena/ArenaForBots.h"
#include "engine/core/Object.h"

namespace Ruvo::Match {

class PlayerTeleporter : public Engine::Component, public IPlayerTeleporter {
public:
    // Where the pad sends players (required).
    Engine::Transform* _destination = nullptr;
    float _destinationDeviation = 0.0f;
    bool _enabledAccordingToRuvansCountInArea = false;
    int _maxRuvansCountInAreaToEnable = 1;
    bool _visuallyInactivated = true;
    // Navigation area under the pad, set at fight start.
    uint32_t _authoritySurfaceLayerMask = 0;
    bool _enabled = false;
    bool _clientActive = false;

    bool EnabledAccordingToRuvansCountInArea() const { return _enabledAccordingToRuvansCountInArea; }
    int MaxRuvansCountInAreaToEnable() const { return _maxRuvansCountInAreaToEnable; }
    uint32_t AuthoritySurfaceLayerMask() const { return _authoritySurfaceLayerMask; }
    glm::vec3 Position() const { return GetTransform().Position(); }

    // Authority: the pad teleports; only its own storm check turns it off again.
    bool IsEnabled() const { return _enabled; }
    // Enables the pad unless it stands in the storm.
    void AuthoritySetEnabled(bool inStorm) {
        if (!inStorm) _enabled = true;
    }
    void AuthorityDisable() { _enabled = false; }
    // Client: the active view from the first status with the pad's bit; never back.
    void ClientActivate() { _clientActive = true; }
    bool ClientActive() const { return _clientActive || !_visuallyInactivated; }

    // ---- bots: 0 on another surface (when asked) or while off; else the genome's weight, with
    // its storm bonus when the searcher stands in the storm.
    float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) override;
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override { return Position(); }
};

}  // namespace Ruvo::Match
