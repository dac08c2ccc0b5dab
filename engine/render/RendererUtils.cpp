/*
 * Collects the renderers of an object tree and changes materials or property blocks across a list
 * of them. The material copying works slot by slot and uses its own result as the lookup for
 * copies already made, while the two setters rewrite one named value per renderer. Null renderers
 * in a list are skipped.
 */
#include "engine/render/RendererUtils.h"

#include "engine/core/Log.h"

namespace Engine::RendererUtils {

std::vector<Renderer*> GetRenderers(const GameObject& root) { return root.GetComponentsInChildren<Renderer>(true); }

std::vector<Renderer*> GetActiveModelRenderers(const GameObject& root) {
    std::vector<Renderer*> result;
    for (Renderer* renderer : root.GetComponentsInChildren<SkinnedMeshRenderer>(true))
        if (renderer->GetGameObject().ActiveInHierarchy()) result.push_back(renderer);
    for (Renderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true))
        if (renderer->GetGameObject().ActiveInHierarchy()) result.push_back(renderer);
    return result;
}

MaterialsByShader CopyMaterialsByShader(const std::vector<Renderer*>& renderers, const std::set<std::string>& shaderNames) {
    MaterialsByShader result;
    for (Renderer* renderer : renderers) {
        if (!renderer) continue;
        std::vector<std::shared_ptr<Material>> slots = renderer->SharedMaterials();
        for (size_t i = 0; i < slots.size(); ++i) {
            const std::shared_ptr<Material>& material = slots[i];
            if (!material) {
                Log::Error("Material is missing in index " + std::to_string(i) + " (" + renderer->GetGameObject().Name() + ")");
                continue;
            }
            const uint64_t key = material->InstanceId();
            const std::string& shader = material->ShaderName();
            // Look for an earlier copy first, so that sharing survives: if two renderers both hold
            // the material with id 7, the first stores a copy under its shader and 7, and the
            // second finds it there and takes the same pointer.
            auto group = result.find(shader);
            if (group != result.end()) {
                auto copy = group->second.find(key);
                if (copy != group->second.end()) {
                    slots[i] = copy->second;
                    continue;
                }
            }
            if (!shaderNames.count(shader)) continue;
            std::shared_ptr<Material> copy = Material::Copy(*material);
            result[shader][key] = copy;
            slots[i] = copy;
        }
        // The copies go in as shared materials, which clears the ownership flags: OwnsMaterial
        // returns false for them, and a later GetMaterial would copy the first slot once more.
        renderer->SetSharedMaterials(std::move(slots));
    }
    return result;
}

void SetFloat(const std::vector<Renderer*>& renderers, std::string_view name, float value) {
    for (Renderer* renderer : renderers) {
        if (!renderer) continue;
        // SetPropertyBlock replaces the whole block, so the current one is read first to keep the
        // values stored under other names.
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        block.SetFloat(name, value);
        renderer->SetPropertyBlock(block);
    }
}

void SetColor(const std::vector<Renderer*>& renderers, std::string_view name, const glm::vec4& value) {
    for (Renderer* renderer : renderers) {
        if (!renderer) continue;
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        block.SetColor(name, value);
        renderer->SetPropertyBlock(block);
    }
}

}  // namespace Engine::RendererUtils
