/*
 * Translates the state Input already holds into pointer events, so it must run after that state is
 * updated. Without a current event system the frame's events are dropped, not queued.
 */
#include "engine/input/PointerBridge.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

void PointerBridge::Feed(const glm::vec2& previousMousePosition) {
    UI::EventSystem* es = UI::EventSystem::Current();
    if (!es) return;
    for (const Touch& t : Input::Touches()) {
        if (t.emulated) continue;  // the mouse is fed below: one click stays one click
        switch (t.phase) {
            case TouchPhase::Began: es->PointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved: es->PointerMove(t.fingerId, t.position); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended: es->PointerUp(t.fingerId, t.position); break;
            case TouchPhase::Canceled: es->PointerCancel(t.fingerId); break;
        }
    }
    const glm::vec2 mouse = Input::MousePosition();
    const bool moved = mouse != previousMousePosition;
    for (int b = 0; b < 3; ++b) {
        // Buttons 0, 1 and 2 become -1, -2 and -3.
        const int id = -1 - b;
        // One event at most per button and frame: a press carries the new position itself, and
        // movement with no button held sends nothing.
        if (Input::GetMouseButtonDown(b)) es->PointerDown(id, mouse, UI::InputButton(b));
        else if (Input::GetMouseButtonUp(b)) es->PointerUp(id, mouse);
        else if (Input::GetMouseButton(b) && moved) es->PointerMove(id, mouse);
    }
}

}  // namespace Engine
