/*
 * Turns a cone into a fan of directions and casts one physics ray along each, one hit at a time.
 * RaycastCone2D only stores its arguments; begin() computes the directions, and the iterator then
 * casts until a ray hits. Each increment resumes with the next direction, and an iterator without
 * a hit equals end(). ToVector drives the same iteration to its end.
 */
#include "foundation/pemrik/RaycastUtils.h"

#include <utility>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "foundation/pemrik/Vector2Extensions.h"

namespace Pemrik::Utils {

using Extensions::Vector2Extensions;

// A count of zero or less gives an empty list, so a cone built with it casts nothing.
std::vector<glm::vec2> RaycastUtils::GetConeDirections2D(const glm::vec2& direction, float coneAngle, int segmentCount) {
    std::vector<glm::vec2> directions;
    if (segmentCount <= 0) return directions;
    const float centre = Vector2Extensions::ToAngle(direction);
    if (segmentCount == 1) {
        directions.push_back(Vector2Extensions::FromAngle({0.0f, 1.0f}, centre));
        return directions;
    }
    const float start = centre - coneAngle / 2.0f;
    const float end = centre + coneAngle / 2.0f;
    directions.reserve(static_cast<size_t>(segmentCount));
    for (int i = 0; i < segmentCount; ++i) {
        // Dividing by segmentCount - 1 puts the last direction exactly on the far edge: 90 degrees
        // with 4 segments gives offsets -45, -15, 15 and 45. A single segment would divide by zero
        // here, hence its own branch above.
        const float angle = start + (end - start) * static_cast<float>(i) / static_cast<float>(segmentCount - 1);
        directions.push_back(Vector2Extensions::FromAngle({0.0f, 1.0f}, angle));
    }
    return directions;
}

RaycastCone2DHits RaycastUtils::RaycastCone2D(const glm::vec2& position, const glm::vec2& direction, float distance,
                                              float coneAngle, int rayCount, float skipDistance) {
    return RaycastCone2DHits(position, direction, distance, coneAngle, rayCount, skipDistance);
}

RaycastCone2DHits::RaycastCone2DHits(const glm::vec2& position, const glm::vec2& direction, float distance,
                                     float coneAngle, int rayCount, float skipDistance)
    : _position(position),
      _direction(direction),
      _distance(distance),
      _coneAngle(coneAngle),
      _rayCount(rayCount),
      _skipDistance(skipDistance) {}

RaycastCone2DHits::Iterator RaycastCone2DHits::begin() const {
    // Copies of the iterator share this one list instead of copying it.
    return Iterator(*this, std::make_shared<const std::vector<glm::vec2>>(
                               RaycastUtils::GetConeDirections2D(_direction, _coneAngle, _rayCount)));
}

std::vector<RaycastHit2D> RaycastCone2DHits::ToVector() const {
    std::vector<RaycastHit2D> hits;
    for (const RaycastHit2D& hit : *this) hits.push_back(hit);
    return hits;
}

// Stores a pointer to the cone, so the cone must outlive the iterator. Casting here already places
// begin() on the first hit, or at the end when no ray hits.
RaycastCone2DHits::Iterator::Iterator(const RaycastCone2DHits& cone,
                                      std::shared_ptr<const std::vector<glm::vec2>> directions)
    : _cone(&cone), _directions(std::move(directions)) {
    CastToNextHit();
}

RaycastCone2DHits::Iterator& RaycastCone2DHits::Iterator::operator++() {
    CastToNextHit();
    return *this;
}

void RaycastCone2DHits::Iterator::CastToNextHit() {
    // If the loop runs out of rays, the cleared hit is what marks the end.
    _hit.reset();
    while (_next < _directions->size()) {
        // Advancing before the cast lets the next call go on with the following ray, whether or
        // not this one hits.
        const glm::vec2 d = (*_directions)[_next++];
        // The skip moves the start without shortening the ray: skip 0.5 and distance 10 cover 0.5
        // to 10.5 from the position.
        const glm::vec2 start = _cone->_position + d * _cone->_skipDistance;
        const auto hit = Engine::Physics::PhysicsWorld::RayCast(glm::vec3(start, 0.0f), glm::vec3(d, 0.0f),
                                                               _cone->_distance);
        if (!hit) continue;
        _hit = RaycastHit2D{hit->collider, glm::vec2(hit->point), glm::vec2(hit->normal), hit->distance};
        return;
    }
}

}  // namespace Pemrik::Utils
