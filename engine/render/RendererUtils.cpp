#include "engine/render/RendererUtils.h"

namespace Engine::RendererUtils {

std::vector<Renderer*> GetRenderers(const GameObject& root) { return root.GetComponentsInChildren<Renderer>(true); }

void SetFloat(const std::vector<Renderer*>& renderers, std::string_view name, float value) {
    for (Renderer* renderer : renderers) {
        if (!renderer) continue;
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        block.SetFloat(name, value);
        renderer->SetPropertyBlock(block);
    }
}

}  // namespace Engine::RendererUtils
