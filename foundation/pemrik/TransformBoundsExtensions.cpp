/*
 * Merges the world bounds of a hierarchy's active renderers into one box and derives its centre
 * from that.
 */
#include "foundation/pemrik/TransformBoundsExtensions.h"

#include <stdexcept>
#include <vector>

#include "engine/render/Renderer.h"

namespace Pemrik::Extensions {

Engine::Bounds TransformBoundsExtensions::CalculateBoundsRecursive(const Engine::Transform& rootParent) {
    // Active renderers: enabled, on objects active in the hierarchy.
    std::vector<Engine::Renderer*> renderers = rootParent.Owner().GetComponentsInChildren<Engine::Renderer>(false);
    std::erase_if(renderers, [](const Engine::Renderer* r) { return !r->IsActiveAndEnabled(); });
    if (renderers.empty())
        throw std::logic_error("Cannot calculate bounds center for something that doesnt contain at least one mesh");
    // Starting from a zero-size box at the root keeps the root's position inside the result. With
    // the root at x = 0 and one renderer from 2 to 4, the box spans 0 to 4 and its centre is 2,
    // not 3.
    Engine::Bounds bounds(rootParent.Position(), glm::vec3(0.0f));
    for (const Engine::Renderer* renderer : renderers) bounds.Encapsulate(renderer->WorldBounds());
    return bounds;
}

glm::vec3 TransformBoundsExtensions::CalculateAverageBoundsCenter(const Engine::Transform& rootParent, Space space) {
    const glm::vec3 center = CalculateBoundsRecursive(rootParent).center;
    return space == Space::Self ? rootParent.InverseTransformPoint(center) : center;
}

}  // namespace Pemrik::Extensions
