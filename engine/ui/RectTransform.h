#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle.
//
// Anchors (fractions of the parent's rectangle, min and max) give the reference area; the
// size is the parent's anchored span plus SizeDelta; the pivot (a fraction of the element's
// own rectangle) is the point the anchored position places, measured from the point of the
// anchor area the pivot fraction picks. The element's object transform holds the result:
// its local x and y are the pivot's place in the parent's local space (relative to the
// parent's pivot), so the transform's world position of an element on a screen-space canvas
// is its pivot in screen pixels.
//
// The two stay in step both ways: moving the transform moves the anchored position by the
// same amount, and reading or changing anything here first brings the transform (and every
// parent rectangle) up to date. A change of size or pivot brings the children along at
// once; a change of the screen reaches them when they are next read, at the latest in the
// canvas pass after the frame's late update. After a change of parent, a transform that kept
// its local position keeps its anchored position; one that kept its world position (it
// moved locally) takes the anchored position that matches where it now is.
//
// The rectangle of a screen-space root canvas is driven by the screen: it covers the screen
// at the canvas's scale factor (position at the screen centre, local scale = scale factor).
#include <array>

#include <glm/glm.hpp>

#include "engine/camera/Rect.h"
#include "engine/core/Object.h"

namespace Engine::UI {

class Canvas;

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
public:
    // The object's rectangle, added when it has none.
    static RectTransform* Of(GameObject& object);
    static RectTransform* Of(GameObject* object) { return object ? Of(*object) : nullptr; }

    glm::vec2 AnchorMin() const;
    void SetAnchorMin(const glm::vec2& v);
    glm::vec2 AnchorMax() const;
    void SetAnchorMax(const glm::vec2& v);
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    glm::vec2 Pivot() const;
    void SetPivot(const glm::vec2& v);
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& v);
    glm::vec2 SizeDelta() const;
    void SetSizeDelta(const glm::vec2& v);
    // Corners of the rectangle relative to the anchor corners.
    glm::vec2 OffsetMin() const;
    void SetOffsetMin(const glm::vec2& v);
    glm::vec2 OffsetMax() const;
    void SetOffsetMax(const glm::vec2& v);
    // Stretches over the whole parent: anchors 0 to 1, no offsets.
    void StretchToParent();

    // The rectangle in local units, relative to the pivot.
    Rect GetRect() const;
    glm::vec2 Size() const { return GetRect().Size(); }
    // Makes the size along `axis` equal to `size` with the anchors as they are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec3, 4> GetLocalCorners() const;
    std::array<glm::vec3, 4> GetWorldCorners() const;

    // The pivot in world space (for screen-space canvases: screen pixels).
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::vec3 LocalPosition() const;
    void SetLocalPosition(const glm::vec3& local);

    // The rectangle of the parent object, or null.
    RectTransform* ParentRect() const;
    // The nearest enabled canvas on this object or above it, or null.
    Canvas* GetCanvas() const;

    // Brings the transform (and the parents) up to date with the rectangle.
    void Refresh() const;
    // As Refresh; without its parents' refresh when the caller has just refreshed them.
    void RefreshFrom(bool refreshParents) const;
    // Refreshes every rectangle under `object` (itself included), parents first.
    static void RefreshSubtree(const GameObject& object);
    // The rectangle's own fields as they stand, without a refresh (for a walk that has just
    // refreshed the whole tree).
    struct Fields {
        glm::vec2 AnchorMin, AnchorMax, Pivot, SizeDelta;
    };
    Fields CurrentFields() const { return {_anchorMin, _anchorMax, _pivot, _sizeDelta}; }
    // The rectangle as it stands, without a refresh (for a walk that has just refreshed it).
    Rect CurrentRect() const {
        const glm::vec2 min = -_pivot * _size;
        return {min.x, min.y, _size.x, _size.y};
    }

private:
    // The root screen-space canvas on this object, if its rectangle is driven by the screen.
    Canvas* DrivingCanvas() const;
    void DriveFromScreen(const Canvas& canvas) const;
    void RefreshChildrenIfChanged(const glm::vec2& sizeBefore, const glm::vec2& pivotBefore);

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _sizeDelta{100.0f};
    mutable glm::vec2 _anchoredPosition{0.0f};
    // Synchronisation with the transform.
    mutable bool _synced = false;
    mutable glm::vec2 _writtenLocal{0.0f};
    mutable const GameObject* _lastParent = nullptr;
    mutable glm::vec2 _size{100.0f};
};

}  // namespace Engine::UI
