/*
 * Holds the shot flags the targeters share, turns them into a layer mask and derives flat aim axes
 * from the scene object's rotation. SetCommonParameters has to store the flags before SetLayerMask
 * can choose by them.
 */
#include "match/players/aiming/TargeterBase.h"

#include <glm/geometric.hpp>

#include "match/players/aiming/TargeterParams.h"
#include "match/players/aiming/TargeterVisualEffect.h"

namespace Ruvo::Match {

void TargeterBase::Awake() {
    _transform = &GetTransform();
    OnAwake();
}

void TargeterBase::OnDisable() { ResetTargeter(); }

void TargeterBase::SetLayerMask() {
    // Passthrough is tested first, so a super shot that also passes through uses the passthrough
    // mask.
    if (_isPassthrough)
        _currentLayerMask = passthroughLayerMask;
    else if (_isUsingSuper)
        _currentLayerMask = superShotLayerMask;
    else
        _currentLayerMask = layerMask;
}

void TargeterBase::SetCommonParameters(const DefaultTargeterParams& params) {
    _isUsingSuper = params.IsSuper;
    _isPassthrough = params.IsPassthrough;
    if (_targeterVisualEffect) _targeterVisualEffect->UpdateTargeter(params.IsReadyToFireAny, params.IsSuper);
}

glm::vec3 TargeterBase::Position() const { return GetTransform().Position(); }

glm::vec3 TargeterBase::AimDirection() const {
    glm::vec3 f = GetTransform().Forward();
    f.y = 0.0f;
    const float len = glm::length(f);
    // Looking straight up or down leaves no flat direction; +z stands in, since normalising would
    // divide by almost zero.
    return len > 1e-6f ? f / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 TargeterBase::RightDirection() const {
    // An aim of (0, 0, 1) gives (1, 0, 0).
    const glm::vec3 aim = AimDirection();
    // Right of the aim on the ground (the engine's right for an unturned object is +x).
    return glm::vec3(aim.z, 0.0f, -aim.x);
}

}  // namespace Ruvo::Match
