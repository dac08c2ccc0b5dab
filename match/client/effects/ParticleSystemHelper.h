#pragma once
// Decorates an effect object: a random yaw, endless rotation, hovering, one random particle
// seed shared by its particle systems and a one-time arrangement of child objects. Every
// option comes from the template; the set-up runs when the component is created.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace Ruvo::Effects {

class ParticleSystemHelper : public Engine::Component {
public:
    bool _playOnEnable = false;
    bool _randomizeLocalYRotation = false;
    std::vector<Engine::Transform*> _transformsToRandomRotate;
    bool _loopRotation = false;
    std::vector<Engine::Transform*> _transformsToLoopRotate;
    glm::vec3 _rotationSpeed{0.0f};  // degrees per second per axis
    bool _hover = false;
    std::vector<Engine::Transform*> _transformsToHover;
    glm::vec3 _hoverOffset{0.0f};
    float _hoverSpeed = 1.0f;  // seconds of one way
    bool _arrange = false;
    std::vector<Engine::Transform*> _transformsToArrange;
    std::vector<glm::vec3> _arrangementPositions;  // one per transform
    float _arrangeSpeed = 0.0f;                    // seconds
    bool _generateRandomSeed = false;
    std::vector<Engine::ParticleSystem*> _particleSystemsToSeed;

    // The seed given to the listed particle systems by the last draw.
    uint32_t LastSeed() const { return _lastSeed; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RandomizeYaw();
    void SeedParticles();
    void ForTweenedTransforms(void (*action)(Engine::Transform&)) const;

    bool _awake = false;
    uint32_t _lastSeed = 0;
};

}  // namespace Ruvo::Effects
