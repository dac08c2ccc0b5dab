#include "shell/ui/effects/ParallaxLayer.h"

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace Ruvo::UI {

void ParallaxLayer::Start() {
    if (!parent) parent = &GetGameObject();
}

void ParallaxLayer::Update() {
    moveVector += moveVectorDelta * movespeed * Engine::Time::DeltaTime();
    const glm::vec3 p = parent ? parent->GetTransform().Position() : GetTransform().Position();
    // A distance of 0 would divide by zero: such a layer does not follow its parent.
    const float d = static_cast<float>(distance);
    const glm::vec2 follow = d != 0.0f ? glm::vec2(-p.x / d, -p.y / d) : glm::vec2(0.0f);
    if (auto* renderer = GetComponent<Engine::Renderer>())
        if (auto* material = renderer->GetMaterial()) material->SetTextureOffset("_MainTex", moveVector + follow);
}

}  // namespace Ruvo::UI
