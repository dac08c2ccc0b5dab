#pragma once
// The common part of the four ground targeters. A targeter's scene object is turned by the
// targeter model to look along the aim direction, so its forward axis is the aim axis and
// its right axis runs across the shot; every ray below runs along the forward axis.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace Ruvo::Match {

class TargeterVisualEffect;
class DefaultTargeterParams;

class TargeterBase : public Engine::Component {
public:
    // What stops a regular shot, a shot that passes destructible obstacles, and a super shot.
    Engine::Physics::LayerMask layerMask = Engine::Physics::AllLayers;
    Engine::Physics::LayerMask passthroughLayerMask = Engine::Physics::AllLayers;
    Engine::Physics::LayerMask superShotLayerMask = Engine::Physics::AllLayers;
    TargeterVisualEffect* _targeterVisualEffect = nullptr;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override { OnUpdateCalculatePoints(); }

    virtual void OnAwake() = 0;
    virtual void ResetTargeter() = 0;
    virtual void OnUpdateCalculatePoints() = 0;
    virtual void CheckForHits() = 0;
    virtual void SetLayerMask();
    virtual void UpdateShape() = 0;

    Engine::Physics::LayerMask CurrentLayerMask() const { return _currentLayerMask; }
    const std::vector<glm::vec3>& OuterPoints() const { return _outerPoints; }

protected:
    // Stores the flags every kind shares and colours the targeter.
    void SetCommonParameters(const DefaultTargeterParams& params);
    glm::vec3 Position() const;
    glm::vec3 AimDirection() const;
    glm::vec3 RightDirection() const;

    std::vector<glm::vec3> _outerPoints;
    Engine::Transform* _transform = nullptr;
    Engine::Physics::LayerMask _currentLayerMask = Engine::Physics::AllLayers;
    bool _isUsingSuper = false;
    bool _isPassthrough = false;
};

}  // namespace Ruvo::Match
