/*
 * Keeps a rectangle's fields and its object's transform in step. RefreshFrom does the main work:
 * it brings the parent up to date, takes in a move made on the transform since the last write,
 * then recomputes size and local position and writes the position back. Setters refresh before
 * they change a field and again afterwards, and the subtree follows when size or pivot changed.
 * _writtenLocal and _lastParent record the last refresh; comparing against them reveals an outside
 * move or a new parent.
 */
#include "engine/ui/RectTransform.h"

#include "engine/camera/Screen.h"
#include "engine/ui/Canvas.h"

namespace Engine::UI {

RectTransform* RectTransform::Of(GameObject& object) {
    if (auto* r = object.GetComponent<RectTransform>()) return r;
    return object.AddComponent<RectTransform>();
}

Canvas* RectTransform::DrivingCanvas() const {
    Canvas* canvas = GetGameObject().GetComponent<Canvas>();
    if (!canvas || !canvas->IsRootCanvas() || canvas->GetRenderMode() == RenderMode::WorldSpace) return nullptr;
    return canvas;
}

void RectTransform::DriveFromScreen(const Canvas& canvas) const {
    Transform& t = GetTransform();
    const glm::vec2 screen = Screen::Size();
    const float s = canvas.ScaleFactor();
    // Refreshing is const but these fields are not mutable, hence the cast. Values set on them by
    // hand are overwritten at the next refresh.
    auto* self = const_cast<RectTransform*>(this);
    self->_anchorMin = self->_anchorMax = glm::vec2(0.0f);
    self->_pivot = glm::vec2(0.5f);
    // Size in canvas units: a 1920 x 1080 screen at scale 2 gives 960 x 540, which the local scale
    // of 2 brings back to pixels.
    self->_sizeDelta = screen / s;
    _size = _sizeDelta;
    // A screen-space canvas ignores its parents: it sits at the screen centre.
    t.SetPosition(glm::vec3(screen * 0.5f, 0.0f));
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetLocalScale(glm::vec3(s));
    // Read back after SetPosition, because the local position depends on the object's parent.
    _writtenLocal = glm::vec2(t.LocalPosition());
    _anchoredPosition = _writtenLocal;
    _lastParent = GetGameObject().Parent();
    _synced = true;
}

void RectTransform::Refresh() const { RefreshFrom(true); }

void RectTransform::RefreshFrom(bool refreshParents) const {
    if (const Canvas* canvas = DrivingCanvas()) {
        DriveFromScreen(*canvas);
        return;
    }
    const GameObject& object = GetGameObject();
    Transform& t = GetTransform();
    const GameObject* parentObject = object.Parent();
    const RectTransform* parent = parentObject ? parentObject->GetComponent<RectTransform>() : nullptr;
    glm::vec2 parentMin(0.0f), parentSize(0.0f);
    if (parent) {
        if (refreshParents) parent->Refresh();
        parentSize = parent->_size;
        // The parent's lower-left corner in its own space, whose origin is its pivot: size 200
        // with pivot 0.5 gives -100.
        parentMin = -parent->_pivot * parent->_size;
    }
    // With that parent, anchors 0 and 1 and an own pivot of 0.25, the reference is -100 + 200 *
    // 0.25 = -50. Without a parent rectangle it is zero.
    const glm::vec2 anchorRef = parentMin + parentSize * glm::mix(_anchorMin, _anchorMax, _pivot);
    const glm::vec3 current = t.LocalPosition();
    const glm::vec2 lp(current);
    if (!_synced) {
        _anchoredPosition = lp - anchorRef;
        _synced = true;
    } else if (parentObject != _lastParent) {
        // The local position now counts from another origin, so its difference from _writtenLocal
        // is no real move; the anchored position is derived afresh.
        if (lp != _writtenLocal) _anchoredPosition = lp - anchorRef;
    } else if (lp != _writtenLocal) {
        // Adding the difference keeps a parent resize from being taken for a move: written 10 and
        // now 15 adds 5, whatever anchorRef has become.
        _anchoredPosition += lp - _writtenLocal;
    }
    _lastParent = parentObject;
    // A parent of 200, anchors 0 to 1 and a size delta of -20 give 180. With equal anchors the
    // size delta is the size itself.
    _size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
    const glm::vec2 local = anchorRef + _anchoredPosition;
    if (local != lp) t.SetLocalPosition(glm::vec3(local, current.z));
    _writtenLocal = local;
}

glm::vec2 RectTransform::AnchorMin() const {
    Refresh();
    return _anchorMin;
}
void RectTransform::SetAnchorMin(const glm::vec2& v) {
    // Without this refresh, a rectangle not yet synced would derive its anchored position from the
    // new anchors.
    Refresh();
    const glm::vec2 sizeBefore = _size, pivotBefore = _pivot;
    _anchorMin = v;
    RefreshChildrenIfChanged(sizeBefore, pivotBefore);
}
glm::vec2 RectTransform::AnchorMax() const {
    Refresh();
    return _anchorMax;
}
void RectTransform::SetAnchorMax(const glm::vec2& v) {
    Refresh();
    const glm::vec2 sizeBefore = _size, pivotBefore = _pivot;
    _anchorMax = v;
    RefreshChildrenIfChanged(sizeBefore, pivotBefore);
}
void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    Refresh();
    const glm::vec2 sizeBefore = _size, pivotBefore = _pivot;
    _anchorMin = min;
    _anchorMax = max;
    RefreshChildrenIfChanged(sizeBefore, pivotBefore);
}
glm::vec2 RectTransform::Pivot() const {
    Refresh();
    return _pivot;
}
void RectTransform::SetPivot(const glm::vec2& v) {
    Refresh();
    const glm::vec2 sizeBefore = _size, pivotBefore = _pivot;
    _pivot = v;
    RefreshChildrenIfChanged(sizeBefore, pivotBefore);
}
glm::vec2 RectTransform::AnchoredPosition() const {
    Refresh();
    return _anchoredPosition;
}
void RectTransform::SetAnchoredPosition(const glm::vec2& v) {
    // Takes in a pending move of the transform first; otherwise the second refresh would add that
    // move to v, or replace v if nothing was synced yet.
    Refresh();
    _anchoredPosition = v;
    Refresh();
}
glm::vec2 RectTransform::SizeDelta() const {
    Refresh();
    return _sizeDelta;
}
void RectTransform::SetSizeDelta(const glm::vec2& v) {
    Refresh();
    const glm::vec2 sizeBefore = _size, pivotBefore = _pivot;
    _sizeDelta = v;
    RefreshChildrenIfChanged(sizeBefore, pivotBefore);
}

glm::vec2 RectTransform::OffsetMin() const {
    Refresh();
    return _anchoredPosition - _sizeDelta * _pivot;
}
void RectTransform::SetOffsetMin(const glm::vec2& v) {
    Refresh();
    const glm::vec2 sizeBefore = _size, pivotBefore = _pivot;
    // Moves the lower-left corner and leaves the upper-right in place. With size delta 100, pivot
    // 0.5 and position 0, setting -50 to -30 gives offset 20, size delta 80 and position 10, so
    // OffsetMax stays 50.
    const glm::vec2 offset = v - (_anchoredPosition - _sizeDelta * _pivot);
    _sizeDelta -= offset;
    _anchoredPosition += offset * (glm::vec2(1.0f) - _pivot);
    RefreshChildrenIfChanged(sizeBefore, pivotBefore);
}
glm::vec2 RectTransform::OffsetMax() const {
    Refresh();
    return _anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot);
}
void RectTransform::SetOffsetMax(const glm::vec2& v) {
    Refresh();
    const glm::vec2 sizeBefore = _size, pivotBefore = _pivot;
    // The mirror case: the pivot shifts by its own fraction of the growth, which leaves OffsetMin
    // unchanged.
    const glm::vec2 offset = v - (_anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot));
    _sizeDelta += offset;
    _anchoredPosition += offset * _pivot;
    RefreshChildrenIfChanged(sizeBefore, pivotBefore);
}

void RectTransform::StretchToParent() {
    SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    SetOffsetMin(glm::vec2(0.0f));
    SetOffsetMax(glm::vec2(0.0f));
}

Rect RectTransform::GetRect() const {
    Refresh();
    return CurrentRect();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Refresh();
    const glm::vec2 sizeBefore = _size, pivotBefore = _pivot;
    const int i = int(axis);
    const RectTransform* parent = ParentRect();
    const float parentSize = parent ? parent->_size[i] : 0.0f;
    // Solves the size formula for the size delta: a parent of 200, anchors 0 to 0.5 and a wanted
    // size of 150 give 50.
    _sizeDelta[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
    RefreshChildrenIfChanged(sizeBefore, pivotBefore);
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = GetRect();
    return {glm::vec3(r.x, r.y, 0.0f), glm::vec3(r.x, r.y + r.height, 0.0f),
            glm::vec3(r.x + r.width, r.y + r.height, 0.0f), glm::vec3(r.x + r.width, r.y, 0.0f)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    // Read only after GetLocalCorners, whose refresh may still move the transform.
    const glm::mat4 m = GetTransform().LocalToWorldMatrix();
    for (auto& c : corners) c = glm::vec3(m * glm::vec4(c, 1.0f));
    return corners;
}

glm::vec3 RectTransform::Position() const {
    Refresh();
    return GetTransform().Position();
}
void RectTransform::SetPosition(const glm::vec3& world) {
    // Writes pending layout changes first, so the second refresh sees this move alone and adds it
    // to the anchored position.
    Refresh();
    GetTransform().SetPosition(world);
    Refresh();
}
glm::vec3 RectTransform::LocalPosition() const {
    Refresh();
    return GetTransform().LocalPosition();
}
void RectTransform::SetLocalPosition(const glm::vec3& local) {
    Refresh();
    GetTransform().SetLocalPosition(local);
    Refresh();
}

void RectTransform::RefreshChildrenIfChanged(const glm::vec2& sizeBefore, const glm::vec2& pivotBefore) {
    Refresh();
    // Children are placed relative to this pivot, so a mere move needs no walk through them.
    if (_size == sizeBefore && _pivot == pivotBefore) return;
    // Children's places depend on this rectangle: bring them along at once.
    for (const GameObject* child : GetGameObject().Children()) RefreshSubtree(*child);
}

namespace {
// Below the walk's root every parent was refreshed just before its children.
void RefreshChildren(const GameObject& object, bool parentRefreshed) {
    for (const GameObject* child : object.Children()) {
        const RectTransform* r = child->GetComponent<RectTransform>();
        // Passing false spares each rectangle a climb through its ancestors, which would cost more
        // the deeper the tree is.
        if (r) r->RefreshFrom(!parentRefreshed);
        RefreshChildren(*child, r != nullptr);
    }
}
}  // namespace

void RectTransform::RefreshSubtree(const GameObject& object) {
    const RectTransform* r = object.GetComponent<RectTransform>();
    // A full refresh, since nothing has yet brought the rectangles above the root up to date.
    if (r) r->Refresh();
    RefreshChildren(object, r != nullptr);
}

RectTransform* RectTransform::ParentRect() const {
    const GameObject* parent = GetGameObject().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const { return FindCanvas(GetGameObject()); }

}  // namespace Engine::UI
