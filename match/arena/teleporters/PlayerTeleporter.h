#pragma once
// A teleporter pad: the fields an arena layout sets. Its behaviour (status, activation) is
// added next to these fields.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace Ruvo::Match {

class PlayerTeleporter : public Engine::Component {
public:
    // Where the pad sends players (required).
    Engine::Transform* _destination = nullptr;
    float _destinationDeviation = 0.0f;
    bool _enabledAccordingToRuvansCountInArea = false;
    int _maxRuvansCountInAreaToEnable = 1;
    bool _visuallyInactivated = true;
    // Navigation area under the pad, set at fight start.
    uint32_t _authoritySurfaceLayerMask = 0;

    bool EnabledAccordingToRuvansCountInArea() const { return _enabledAccordingToRuvansCountInArea; }
    int MaxRuvansCountInAreaToEnable() const { return _maxRuvansCountInAreaToEnable; }
    uint32_t AuthoritySurfaceLayerMask() const { return _authoritySurfaceLayerMask; }
    glm::vec3 Position() const { return GetTransform().Position(); }
};

}  // namespace Ruvo::Match
