/*
 * Measures how far a fan of rays gets before something blocks it and passes the distances to a
 * material. Each update lays out the end points of the fan, picks the layer mask, casts towards
 * the points and uploads the result, in that order. The rays run to the fixed maximum distance;
 * the weapon's own range goes to the shader as a separate value.
 */
#include "match/players/aiming/CircleTargeter.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "match/players/aiming/TargeterParams.h"

namespace Ruvo::Match {

void CircleTargeter::OnAwake() { _distances.assign(static_cast<size_t>(_segments), 0.0f); }

void CircleTargeter::SetParameters(const CircleTargeterParams& params) {
    _outerCurveAngle = params.SpreadAngle;
    _range = params.Distance;
    _deviation = params.DeviationUnits;
    SetCommonParameters(params);
}

void CircleTargeter::ResetTargeter() {
    std::fill(_distances.begin(), _distances.end(), 0.0f);
    UpdateShape();
}

void CircleTargeter::OnUpdateCalculatePoints() {
    _outerPoints.clear();
    const glm::vec3 origin = Position();
    const glm::vec3 aim = AimDirection();
    const glm::vec3 right = RightDirection();
    _calcAngle = -_outerCurveAngle * 0.5f;
    const float step = _outerCurveAngle / static_cast<float>(_segments);
    // The loop places one point more than there are segments, closing the arc. With 120 degrees
    // and 100 segments the step is 1.2, and the rays use the points from -60 to 58.8.
    for (int i = 0; i <= _segments; ++i) {
        const float a = glm::radians(_calcAngle);
        _outerPoints.push_back(origin + right * (std::sin(a) * MAXTARGETERDISTANCE) +
                               aim * (std::cos(a) * MAXTARGETERDISTANCE));
        _calcAngle += step;
    }
    SetLayerMask();
    CheckForHits();
    UpdateShape();
}

void CircleTargeter::CheckForHits() {
    if (_distances.size() != static_cast<size_t>(_segments)) _distances.assign(static_cast<size_t>(_segments), 0.0f);
    const glm::vec3 origin = Position();
    const glm::vec3 aim = AimDirection();
    for (int i = 0; i < _segments && i < static_cast<int>(_outerPoints.size()); ++i) {
        const glm::vec3 d = glm::normalize(_outerPoints[static_cast<size_t>(i)] - origin);
        // The start shifts sideways with the ray's angle from the aim, so a ray straight ahead
        // starts at the origin and the outer ones start apart.
        _transformPositionDeviated = origin + (d - aim) * _deviation;
        const glm::vec3 toPoint = _outerPoints[static_cast<size_t>(i)] - _transformPositionDeviated;
        const float length = glm::length(toPoint);
        auto hit = Engine::Physics::PhysicsWorld::RayCast(_transformPositionDeviated, toPoint, length, _currentLayerMask);
        // Stored relative to the maximum: a hit at 6 of 15 gives 0.4, a miss gives 1.
        _distances[static_cast<size_t>(i)] = hit ? hit->distance / MAXTARGETERDISTANCE : 1.0f;
    }
}

void CircleTargeter::UpdateShape() {
    // The material is fetched on first use and kept as a raw pointer, so it must outlive this
    // targeter.
    if (!_mat && renderer) {
        auto shared = renderer->SharedMaterial();
        _mat = shared.get();
    }
    if (!_mat) return;
    _mat->SetFloatArray("_Distances", _distances);
    _mat->SetFloat("_ArchAngle", _outerCurveAngle / 2.0f);
    _mat->SetFloat("_Range", _range / MAXTARGETERDISTANCE);
    _mat->SetFloat("_Deviation", _deviation / MAXTARGETERDISTANCE);
    _mat->SetInt("_ArrayCount", static_cast<int>(_distances.size()));
}

}  // namespace Ruvo::Match
