/*
 * Holds one process-wide list of enabled canvases and the late-update hook that serves them.
 * Register installs the hook when the list is empty, and Unregister removes it once the list
 * empties again. Run visits the root canvases, compares each one's layout signature with the
 * stored one and rebuilds only on a difference.
 */
#include "engine/ui/CanvasUpdate.h"

#include <algorithm>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Handle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {
namespace {

struct State {
    std::vector<Handle<Canvas>> canvases;
    HookId hook = 0;
};

State& CanvasUpdateStatics() {
    static State s;
    return s;
}

void Prune() {
    auto& list = CanvasUpdateStatics().canvases;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<Canvas>& h) { return !h; }), list.end());
}

}  // namespace

void CanvasUpdate::Register(Canvas* canvas) {
    auto& s = CanvasUpdateStatics();
    // Pruning has to come before the empty check: a leftover dead handle would make the list look
    // occupied and no hook would be added.
    Prune();
    // Every canvas of an earlier runtime is gone by now, and with it that runtime's hook.
    if (s.canvases.empty()) s.hook = FrameLoop::AddLateUpdateListener("ui.canvas-update", [] { Run(); });
    Handle<Canvas> h(canvas);
    // Registering the same canvas again leaves a single entry.
    if (std::find(s.canvases.begin(), s.canvases.end(), h) == s.canvases.end()) s.canvases.push_back(h);
}

void CanvasUpdate::Unregister(Canvas* canvas) {
    auto& s = CanvasUpdateStatics();
    Handle<Canvas> h(canvas);
    s.canvases.erase(std::remove(s.canvases.begin(), s.canvases.end(), h), s.canvases.end());
    Prune();
    if (s.canvases.empty() && s.hook) {
        FrameLoop::RemoveLateUpdateListener(s.hook);
        s.hook = 0;
    }
}

std::vector<Canvas*> CanvasUpdate::Canvases() {
    std::vector<Canvas*> out;
    for (auto& h : CanvasUpdateStatics().canvases)
        if (Canvas* c = h.Get()) out.push_back(c);
    return out;
}

void CanvasUpdate::Run() {
    auto canvases = CanvasUpdateStatics().canvases;  // a layout hook may enable or disable canvases
    for (auto& h : canvases) {
        Canvas* canvas = h.Get();
        if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        const GameObject& root = canvas->GetGameObject();
        // The signature refreshes every rectangle of the canvas first.
        const uint64_t before = LayoutRebuilder::ComputeSignature(root);
        // The flag makes the first pass rebuild even if the computed signature happens to equal
        // the field's initial 0.
        if (canvas->_hasLayoutSignature && before == canvas->_layoutSignature) continue;
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(canvas->GetGameObject()));
        // Computed again because the rebuild itself can change hashed values; storing the earlier
        // signature could then cause another rebuild next frame.
        canvas->_layoutSignature = LayoutRebuilder::ComputeSignature(root);
        canvas->_hasLayoutSignature = true;
    }
}

}  // namespace Engine::UI
