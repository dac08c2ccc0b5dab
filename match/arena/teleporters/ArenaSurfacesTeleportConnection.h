#pragma once
// One directed link from one walkable surface to the next.
#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Ruvo::Match {

class ArenaSurfacesTeleportConnection : public Engine::Component {
public:
    // Transform on the target surface (required).
    Engine::Transform* _teleportationTarget = nullptr;
    float _teleportationTargetDeviation = 4.0f;

    uint32_t FromSurfaceArea() const { return _fromSurfaceArea; }
    void SetFromSurfaceArea(uint32_t area) { _fromSurfaceArea = area; }
    uint32_t ToSurfaceArea() const { return _toSurfaceArea; }
    void SetToSurfaceArea(uint32_t area) { _toSurfaceArea = area; }
    float TeleportationTargetDeviation() const { return _teleportationTargetDeviation; }
    // The authority's start: the surface it leads from is the navigation area at its own
    // position, the one it leads to the area at its target.
    void AuthorityResolveSurfaceAreas(const std::function<uint32_t(const glm::vec3&)>& areaAt) {
        if (!_teleportationTarget) {
            Engine::Log::Error("Must set _teleportationTarget");
            return;
        }
        _fromSurfaceArea = areaAt(GetTransform().Position());
        _toSurfaceArea = areaAt(_teleportationTarget->Position());
    }
    glm::vec3 TeleportationTargetPosition() const {
        return _teleportationTarget ? _teleportationTarget->Position() : GetTransform().Position();
    }

private:
    uint32_t _fromSurfaceArea = 0;
    uint32_t _toSurfaceArea = 0;
};

}  // namespace Ruvo::Match
