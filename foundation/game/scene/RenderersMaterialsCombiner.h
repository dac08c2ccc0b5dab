#pragma once
// Gives a group of renderers one shared set of materials, copied from the first renderer's,
// so they draw as one kind. Each copy ("<name> (Shared)") takes the next render queue handed
// out for its base queue: the first combiner of a kind of material keeps the base queue, the
// next ones draw at base + 1, base + 2, ... for the rest of the run (the runtime's reset
// starts the count again).
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Ruvo::Helpers {

class RenderersMaterialsCombiner {
public:
    // Builds the shared materials from the first renderer (none when the list is empty or its
    // first entry is null) and gives them to every renderer.
    explicit RenderersMaterialsCombiner(const std::vector<Engine::Renderer*>& renderers);

    // Every renderer not given the shared materials yet gets them; `Renderers` becomes the list.
    void CombineRenderersMaterials(const std::vector<Engine::Renderer*>& renderers);

    // The queue to use for a material of `baseRenderQueue`: the base itself the first time,
    // then one more than the last one handed out for it.
    static int GetCachedRenderQueue(int baseRenderQueue);
    // Run by the runtime's reset.
    static void ResetQueues();

    std::vector<Engine::Renderer*> Renderers;
    std::vector<std::shared_ptr<Engine::Material>> SharedMaterials;

private:
    std::set<const Engine::Renderer*> _scannedRenderers;
    static std::map<int, int>& CachedMaterialQueues();
};

}  // namespace Ruvo::Helpers
