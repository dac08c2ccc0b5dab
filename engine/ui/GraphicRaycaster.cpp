/*
 * Collects the graphics under a screen point and orders them topmost first. Raycast checks the
 * canvas and its camera, then lets Walker go through the hierarchy, numbering graphics and
 * appending hits to the result. RaycastAll joins the lists of the raycasters and sorts again,
 * because hits of different canvases can interleave. Both sorts rely on IsAbove.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine::UI {

// The first key that differs decides: a hit with sorting order 5 and depth 1 lies above one with
// order 3 and depth 9. Depth counts only within one canvas, since each walk starts its own
// numbering; distance counts only between canvases that are not overlays.
bool RaycastResult::IsAbove(const RaycastResult& other) const {
    if (overlay != other.overlay) return overlay;
    if (sortingOrder != other.sortingOrder) return sortingOrder > other.sortingOrder;
    if (canvasOrder == other.canvasOrder) return depth > other.depth;
    if (!overlay && distance != other.distance) return distance < other.distance;
    return canvasOrder > other.canvasOrder;
}

namespace {

// Starts at the object itself, so a mask beside the graphic counts too, and goes on to the top of
// the hierarchy. A mask without a RectTransform blocks nothing.
bool MasksAllow(const GameObject& object, const glm::vec2& screen, const Camera* camera) {
    for (const GameObject* o = &object; o; o = o->Parent())
        for (RectMask2D* m : o->GetComponents<RectMask2D>())
            if (m->Enabled()) {
                auto* rect = o->GetComponent<RectTransform>();
                if (rect && !RectTransformUtility::RectangleContainsScreenPoint(*rect, screen, camera)) return false;
            }
    return true;
}

struct Walker {
    glm::vec2 screen;
    const Camera* camera;
    const Canvas* root;
    const GraphicRaycaster* module;
    std::vector<RaycastResult>& out;
    int depth = 0;

    void Walk(GameObject& o, bool isRoot) {
        if (!o.ActiveInHierarchy()) return;
        // The starting canvas skips this check, as its own enabled raycaster would end the walk at
        // once.
        if (!isRoot) {
            for (Canvas* c : o.GetComponents<Canvas>()) {
                if (!c->Enabled()) return;  // not drawn
                // Without this, RaycastAll would report the nested canvas's graphics twice.
                for (GraphicRaycaster* r : o.GetComponents<GraphicRaycaster>())
                    if (r->Enabled()) return;  // that raycaster's business
            }
        }
        for (Graphic* g : o.GetComponents<Graphic>()) {
            // Counted before the filters, so the number reflects hierarchy order whatever is hit.
            // A panel gets 1 and its two children 2 and 3; a hit on the panel and the second child
            // puts 3 first.
            ++depth;
            if (!g->IsActiveAndEnabled() || !g->RaycastTarget()) continue;
            if (!g->ContainsScreenPoint(screen, camera)) continue;
            if (!CanvasGroup::AllowsRaycasts(o) || !MasksAllow(o, screen, camera)) continue;
            Add(o, *g);
        }
        const auto children = o.Children();
        for (GameObject* child : children) Walk(*child, false);
    }

    void Add(GameObject& o, Graphic& g) {
        RaycastResult r;
        r.gameObject = &o;
        r.graphic = &g;
        // The sort keys come from the sorting canvas, while render mode and plane distance come
        // from the root.
        const Canvas* sorting = FindCanvas(o)->SortingCanvas();
        r.canvas = sorting;
        r.module = module;
        r.screenPosition = screen;
        r.overlay = root->GetRenderMode() == RenderMode::ScreenSpaceOverlay;
        r.sortingOrder = sorting->SortingOrder();
        r.canvasOrder = sorting->InstanceId();
        r.depth = depth;
        auto world = RectTransformUtility::ScreenPointToWorldPointInRectangle(*g.GetRectTransform(), screen, camera);
        r.worldPosition = world.value_or(glm::vec3(screen, 0.0f));
        // Hits on a camera-space canvas share the plane distance; elsewhere a camera gives the
        // distance to the hit point itself.
        if (root->GetRenderMode() == RenderMode::ScreenSpaceCamera) r.distance = root->PlaneDistance();
        else if (camera) r.distance = glm::length(r.worldPosition - camera->GetTransform().Position());
        out.push_back(r);
    }
};

}  // namespace

Canvas* GraphicRaycaster::GetCanvas() const { return GetGameObject().GetComponent<Canvas>(); }

std::vector<RaycastResult> GraphicRaycaster::Raycast(const glm::vec2& screen) const {
    std::vector<RaycastResult> out;
    if (!IsActiveAndEnabled()) return out;
    Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled()) return out;
    const Canvas* root = canvas->RootCanvas();
    const Camera* camera = canvas->EventCamera();
    if (!canvas->IsScreenSpace() && !camera) return out;  // a world canvas nobody looks at
    Walker walker{screen, camera, root, this, out};
    walker.Walk(canvas->GetGameObject(), true);
    Sort(out);
    return out;
}

// The sort is stable, so hits that tie on every key keep the order they were found in.
void GraphicRaycaster::Sort(std::vector<RaycastResult>& results) {
    std::stable_sort(results.begin(), results.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.IsAbove(b); });
}

std::vector<RaycastResult> GraphicRaycaster::RaycastAll(const glm::vec2& screen) {
    std::vector<RaycastResult> all;
    for (GraphicRaycaster* r : World::FindObjectsOfType<GraphicRaycaster>()) {
        auto hits = r->Raycast(screen);
        all.insert(all.end(), hits.begin(), hits.end());
    }
    Sort(all);
    return all;
}

}  // namespace Engine::UI
