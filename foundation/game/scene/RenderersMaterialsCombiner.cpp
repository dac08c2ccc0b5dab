/*
 * Copies the first renderer's materials, moves each copy to its own render queue and assigns the
 * set to the whole group. The constructor builds the set before the first assignment, and later
 * calls reuse it for new renderers.
 */
#include "foundation/game/scene/RenderersMaterialsCombiner.h"

#include "engine/core/Runtime.h"

namespace Ruvo::Helpers {
std::map<int, int>& RenderersMaterialsCombiner::CachedMaterialQueues() {
    static std::map<int, int> queues;
    return queues;
}

namespace {
// The queue numbers are process-wide state: they start again with each runtime.
[[maybe_unused]] const bool g_resetRegisteredRenderersMaterialsCombiner = [] {
    Engine::Runtime::AddResetHandler("RenderersMaterialsCombiner", [] { RenderersMaterialsCombiner::ResetQueues(); });
    return true;
}();
}  // namespace

void RenderersMaterialsCombiner::ResetQueues() { CachedMaterialQueues().clear(); }

int RenderersMaterialsCombiner::GetCachedRenderQueue(int baseRenderQueue) {
    auto& queues = CachedMaterialQueues();
    // emplace leaves an existing entry alone, so base 2000 yields 2000, then 2001, then 2002.
    auto [it, first] = queues.emplace(baseRenderQueue, baseRenderQueue);
    if (!first) ++it->second;
    return it->second;
}

RenderersMaterialsCombiner::RenderersMaterialsCombiner(const std::vector<Engine::Renderer*>& renderers) {
    if (!renderers.empty() && renderers.front()) {
        for (const auto& material : renderers.front()->SharedMaterials()) {
            if (!material) {
                // An empty slot is kept so that later materials stay at their index.
                SharedMaterials.push_back(nullptr);
                continue;
            }
            // Works on a copy, so the source material keeps its name and queue.
            auto copy = Engine::Material::Copy(*material);
            copy->SetName(material->Name() + " (Shared)");
            copy->SetRenderQueue(GetCachedRenderQueue(copy->RenderQueue()));
            SharedMaterials.push_back(std::move(copy));
        }
    }
    CombineRenderersMaterials(renderers);
}

void RenderersMaterialsCombiner::CombineRenderersMaterials(const std::vector<Engine::Renderer*>& renderers) {
    for (Engine::Renderer* renderer : renderers) {
        // The insert fails for a renderer already served, including one listed twice.
        if (!renderer || !_scannedRenderers.insert(renderer).second) continue;
        renderer->SetSharedMaterials(SharedMaterials);
    }
    // The list is replaced, but the set still remembers earlier renderers.
    Renderers = renderers;
}

}  // namespace Ruvo::Helpers
