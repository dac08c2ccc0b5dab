/*
 * Sorts pointer gestures into clicks and swipes and runs the matching callback list, then the
 * matching plain actions. OnBeginDrag and OnEndDrag bracket a gesture with a flag, and Awake must
 * have computed the threshold first, as it is zero until then.
 */
#include "meta/lobby/widgets/SwipeTrigger.h"

#include <cmath>

#include "engine/camera/Screen.h"
#include "engine/ui/PointerEventData.h"

namespace Ruvo::Lobby {

void SwipeTrigger::Awake() {
    const float diagonal = std::hypot(float(Engine::Screen::Width()), float(Engine::Screen::Height()));
    // On a 1920 x 1080 screen the diagonal is about 2203, so 0.02 gives about 44 pixels, kept
    // squared as about 1941 to spare Classify a root.
    const float minimum = _minimumSwipeDistancePercentOfScreenDiagonal * diagonal;
    _minimumSwipeSqrMagnitude = minimum * minimum;
}

bool SwipeTrigger::Classify(glm::vec2 drag, float minimumSqrMagnitude, SwipeDirection& direction) {
    if (drag.x * drag.x + drag.y * drag.y < minimumSqrMagnitude) return false;
    if (std::abs(drag.x) > std::abs(drag.y))
        direction = drag.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    else
        direction = drag.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
    return true;
}

void SwipeTrigger::Click() {
    Clicked.Invoke();
    for (auto& action : _onClickActions)
        if (action) action();
}

void SwipeTrigger::OnPointerClick(Engine::UI::PointerEventData&) {
    // While a drag is open OnEndDrag decides, or a short drag could count as two clicks.
    if (!_isDragging) Click();
}

void SwipeTrigger::OnBeginDrag(Engine::UI::PointerEventData&) { _isDragging = true; }

void SwipeTrigger::OnEndDrag(Engine::UI::PointerEventData& eventData) {
    _isDragging = false;
    SwipeDirection direction{};
    if (!Classify(eventData.position - eventData.pressPosition, _minimumSwipeSqrMagnitude, direction)) {
        Click();
        return;
    }
    Swiped.Invoke(direction);
    for (auto& action : _onSwipeActions)
        if (action) action();
}

}  // namespace Ruvo::Lobby
