#pragma once
// What the event system tells pointer handlers: which pointer, where it is and what it
// pressed, clicks and drags.
#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Engine::UI {

class Graphic;
class Canvas;
class GraphicRaycaster;

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// One UI element under a screen point.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    // The canvas whose order applies and the raycaster that found the element.
    const Canvas* canvas = nullptr;
    const GraphicRaycaster* module = nullptr;
    glm::vec2 screenPosition{0.0f};
    glm::vec3 worldPosition{0.0f};
    // Ordering keys, see Canvas.h: overlay first, higher sorting order, nearer, later
    // canvas, later drawn (higher depth).
    bool overlay = false;
    int sortingOrder = 0;
    float distance = 0.0f;
    uint64_t canvasOrder = 0;
    int depth = 0;

    bool IsValid() const { return gameObject != nullptr; }
    // True when this result lies above `other`.
    bool IsAbove(const RaycastResult& other) const;
};

class PointerEventData {
public:
    // Finger id for touches; -1, -2, -3 for the left, right and middle mouse buttons.
    int pointerId = 0;
    InputButton button = InputButton::Left;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    // A release over the click handler pressed is a click while this holds.
    bool eligibleForClick = false;
    bool dragging = false;
    // Handlers of initialize-potential-drag may turn this off to start dragging at once.
    bool useDragThreshold = true;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The objects the press went to (weak: they may be destroyed meanwhile).
    Handle<GameObject> pointerPress;
    Handle<GameObject> rawPointerPress;
    Handle<GameObject> pointerClick;
    Handle<GameObject> pointerDrag;

    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
    bool Used() const { return _used; }
    void Use() { _used = true; }
    void Reset() { _used = false; }

private:
    bool _used = false;
};

}  // namespace Engine::UI
