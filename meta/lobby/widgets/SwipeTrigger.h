#pragma once
// Tells a swipe from a click on an interface element: a drag shorter than a fraction of the
// screen diagonal (2 % by default) is a click; a longer one is Left or Right when its horizontal
// extent is the larger one, else Up or Down (equal extents count as vertical).
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace Ruvo::Lobby {

class SwipeTrigger : public Engine::Component,
                     public Engine::UI::IPointerClickHandler,
                     public Engine::UI::IBeginDragHandler,
                     public Engine::UI::IEndDragHandler {
public:
    enum class SwipeDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

    float _minimumSwipeDistancePercentOfScreenDiagonal = 0.02f;
    std::vector<std::function<void()>> _onSwipeActions;
    std::vector<std::function<void()>> _onClickActions;
    Engine::CallbackList<SwipeDirection> Swiped;
    Engine::CallbackList<> Clicked;

    void Awake() override;
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::UI::PointerEventData& eventData) override;
    void OnEndDrag(Engine::UI::PointerEventData& eventData) override;

    // The direction of a drag at least the minimum long; none for a click.
    static bool Classify(glm::vec2 drag, float minimumSqrMagnitude, SwipeDirection& direction);

private:
    void Click();
    float _minimumSwipeSqrMagnitude = 0.0f;
    bool _isDragging = false;
};

}  // namespace Ruvo::Lobby
