#pragma once
// The event system: turns pointer presses, moves and releases into UI events.
//
// For each pointer it finds the topmost element under the point (GraphicRaycaster::
// RaycastAll) and, as a game engine's event system does:
//  - down: pointer-down goes to the nearest object from the hit element up that handles
//    it; the nearest click handler is remembered (and takes the press when no object
//    handles pointer-down); the nearest drag handler is remembered and told that a drag
//    may start (initialize-potential-drag).
//  - move while pressed: once the pointer has moved PixelDragThreshold pixels from where it
//    went down (at once when the handler turned useDragThreshold off), begin-drag goes to
//    the drag handler, and from then on drag on every move. When the drag starts on an
//    object other than the pressed one, that one gets pointer-up and no click will follow.
//  - up: pointer-up to the pressed object; a click to the remembered click handler when it
//    is also the nearest click handler above the element under the release point and no
//    drag took the press away; end-drag to the drag handler when dragging.
//  - cancel: like up, without a click.
// Touch pointers are forgotten after their release; mouse pointers are kept for hovering.
// A pointer id's events go to the current event system: the first enabled one.
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace Engine::UI {

class EventSystem : public Component {
public:
    static constexpr int DefaultPixelDragThreshold = 10;

    static EventSystem* Current();

    int PixelDragThreshold() const { return _dragThreshold; }
    void SetPixelDragThreshold(int pixels) { _dragThreshold = pixels; }

    GameObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    // Deselects the previous object (IDeselectHandler) and selects this one (ISelectHandler).
    void SetSelectedGameObject(GameObject* object);

    // Every UI element under a screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(const glm::vec2& screen) const;

    void PointerDown(int pointerId, const glm::vec2& position, InputButton button = InputButton::Left);
    void PointerMove(int pointerId, const glm::vec2& position);
    void PointerUp(int pointerId, const glm::vec2& position);
    void PointerCancel(int pointerId);

    // Whether the pointer's last known position was over a UI element.
    bool IsPointerOverGameObject(int pointerId) const;
    // The pointer's state, or null when the pointer is unknown.
    const PointerEventData* GetPointerEventData(int pointerId) const;
    bool IsPointerPressed(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pointer {
        PointerEventData data;
        bool pressed = false;
    };
    Pointer& Track(int pointerId, const glm::vec2& position);
    void ProcessDrag(int pointerId);
    void Release(int pointerId, bool allowClick);
    // Writes a handler pass's data back, unless the pointer ended meanwhile.
    void Store(int pointerId, const PointerEventData& data);

    int _dragThreshold = DefaultPixelDragThreshold;
    Handle<GameObject> _selected;
    std::map<int, Pointer> _pointers;
};

}  // namespace Engine::UI
