#pragma once
// Turns `targetTransform` by `rotationSpeed` degrees per second of game time on each of its
// local axes.
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class RotationController : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> targetTransform;
    glm::vec3 rotationSpeed{0.0f};
    void Update() override;
};
