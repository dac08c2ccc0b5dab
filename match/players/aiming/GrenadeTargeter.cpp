/*
 * Finds how far a lobbed shot can go before a wall and fits the arc and the landing marker to that
 * distance. Each update sets the mask before the cast and the range before the shape, since each
 * step reads the previous result.
 */
#include "match/players/aiming/GrenadeTargeter.h"

#include "engine/physics/PhysicsWorld.h"
#include "match/players/aiming/TargeterParams.h"

namespace Ruvo::Match {

void GrenadeTargeter::SetParameters(const GrenadeTargeterParams& params) {
    _maxrange = params.Distance;
    if (hitMesh) hitMesh->GetTransform().SetLocalScale({params.AOERadius, params.AOERadius, 1.0f});
    SetCommonParameters(params);
}

void GrenadeTargeter::ResetTargeter() {
    // Zero length hides the arc until the next update gives it a range.
    if (targeterMesh) targeterMesh->GetTransform().SetLocalScale({1.0f, 0.0f, 1.0f});
    if (hitMesh) hitMesh->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

void GrenadeTargeter::OnUpdateCalculatePoints() {
    (void)_raycastAmount;
    SetLayerMask();
    CheckForHits();
    UpdateShape();
}

void GrenadeTargeter::CheckForHits() {
    _range = _maxrange;
    auto hit = Engine::Physics::PhysicsWorld::RayCast(Position(), AimDirection(), _maxrange, _currentLayerMask);
    if (hit && hit->distance < _range) _range = hit->distance;
}

void GrenadeTargeter::UpdateShape() {
    if (hitMesh) hitMesh->GetTransform().SetLocalPosition({0.0f, GetTransform().LocalPosition().y + _range, 0.0f});
    // Range 8 with a multiplier of 0.5 scales the arc to (1, 8, 4); at 1 or less it collapses.
    if (targeterMesh)
        targeterMesh->GetTransform().SetLocalScale(_range > 1.0f ? glm::vec3(1.0f, _range, _range * _heightMultiplier)
                                                                 : glm::vec3(1.0f, 0.0f, 0.0f));
}

}  // namespace Ruvo::Match
