/*
 * Resolves canvas nesting by walking the parent chain upwards from an object, counting only
 * enabled canvases. The root found this way supplies the render mode and event camera, whatever
 * mode a nested canvas holds itself. Changing the scale or mode refreshes the subtree's rectangles
 * at once, while enabling and disabling add the canvas to the per-frame pass or take it out.
 */
#include "engine/ui/Canvas.h"

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

Canvas* FindCanvas(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        for (Canvas* c : o->GetComponents<Canvas>())
            if (c->Enabled()) return c;
    return nullptr;
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negated comparison so that NaN is rejected as well.
    if (!(factor > 0.0f)) throw std::invalid_argument("Canvas::SetScaleFactor: the factor must be positive");
    _scaleFactor = factor;
    RectTransform::RefreshSubtree(GetGameObject());
}

void Canvas::SetRenderMode(RenderMode mode) {
    _renderMode = mode;
    RectTransform::RefreshSubtree(GetGameObject());
}

bool Canvas::IsRootCanvas() const {
    const GameObject* parent = GetGameObject().Parent();
    return !parent || !FindCanvas(*parent);
}

Canvas* Canvas::RootCanvas() {
    // The walk goes on past the first hit, so the topmost enabled canvas wins.
    Canvas* root = this;
    for (const GameObject* o = GetGameObject().Parent(); o; o = o->Parent())
        for (Canvas* c : o->GetComponents<Canvas>())
            if (c->Enabled()) root = c;
    return root;
}

bool Canvas::IsScreenSpace() const {
    return const_cast<Canvas*>(this)->RootCanvas()->_renderMode != RenderMode::WorldSpace;
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
    if (root->_renderMode != RenderMode::WorldSpace) return nullptr;
    if (Camera* c = root->WorldCamera()) return c;
    return Camera::Main();
}

const Canvas* Canvas::SortingCanvas() const {
    if (_overrideSorting || IsRootCanvas()) return this;
    // Not being a root guarantees an enabled canvas above, so neither the parent nor the result is
    // null here.
    return FindCanvas(*GetGameObject().Parent())->SortingCanvas();
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : World::FindObjectsOfType<Canvas>())
        if (c->IsRootCanvas()) out.push_back(c);
    return out;
}

void Canvas::Awake() { RectTransform::Of(GetGameObject())->Refresh(); }
void Canvas::OnEnable() { CanvasUpdate::Register(this); }
void Canvas::OnDisable() { CanvasUpdate::Unregister(this); }

}  // namespace Engine::UI
