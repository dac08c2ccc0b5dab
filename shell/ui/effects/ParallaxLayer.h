#pragma once
// A scrolling background layer: its material's "_MainTex" offset follows an accumulated
// scroll and, scaled down by its distance, the position of a parent.
#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Ruvo::UI {

class ParallaxLayer : public Engine::Component {
public:
    int distance = 30;
    float movespeed = 0.0f;
    Engine::Handle<Engine::GameObject> parent;  // its own object when empty at start
    glm::vec2 moveVectorDelta{0.5f, 0.2f};
    glm::vec2 moveVector{0.0f, 0.0f};

    void Start() override;
    void Update() override;
};

}  // namespace Ruvo::UI
