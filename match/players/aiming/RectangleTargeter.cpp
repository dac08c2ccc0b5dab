/*
 * Shapes a band along the aim from parallel rays cast across its width. Each update rebuilds the
 * ray origins, picks the layer mask, casts, and then scales the mesh, and each step reads what the
 * one before it stored.
 */
#include "match/players/aiming/RectangleTargeter.h"

#include "engine/physics/PhysicsWorld.h"
#include "match/players/aiming/TargeterParams.h"

namespace Ruvo::Match {

void RectangleTargeter::SetParameters(const RectangleTargeterParams& params) {
    _width = params.Width;
    _maxrange = params.Distance;
    SetCommonParameters(params);
}

void RectangleTargeter::ResetTargeter() {
    // Zero length hides the old band until the next update computes a range.
    if (targeterMesh) targeterMesh->GetTransform().SetLocalScale({_width, 0.0f, 1.0f});
}

void RectangleTargeter::OnUpdateCalculatePoints() {
    _outerPoints.clear();
    const glm::vec3 origin = Position();
    const glm::vec3 right = RightDirection();
    for (int i = 0; i <= _raycastAmount; ++i) {
        // Six steps give seven rays, both edges included: width 2 puts them from -1 to 1. With
        // zero steps, 0.5 centres the single ray and avoids dividing by zero.
        const float t = _raycastAmount == 0 ? 0.5f : static_cast<float>(i) / static_cast<float>(_raycastAmount);
        _outerPoints.push_back(origin + right * (_width * (t - 0.5f)));
    }
    SetLayerMask();
    CheckForHits();
    UpdateShape();
}

void RectangleTargeter::CheckForHits() {
    _rayDirection = AimDirection();
    _range = _maxrange;
    for (const auto& point : _outerPoints) {
        auto hit = Engine::Physics::PhysicsWorld::RayCast(point, _rayDirection, _maxrange, _currentLayerMask);
        if (hit && hit->distance < _range) _range = hit->distance;
    }
    // Leaves room for the indicator's radius: a hit at 5 with radius 1 gives 4, and a hit at 0.5
    // gives 0, not a negative length.
    _range = _range < circleIndicatorRadius ? 0.0f : _range - circleIndicatorRadius;
}

void RectangleTargeter::UpdateShape() {
    if (!targeterMesh) return;
    targeterMesh->GetTransform().SetLocalPosition({0.0f, circleIndicatorRadius, 0.0f});
    targeterMesh->GetTransform().SetLocalScale({_width, _range, 1.0f});
}

}  // namespace Ruvo::Match
