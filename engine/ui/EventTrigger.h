/*
 * Lets listeners be attached per event type instead of writing a handler class. Each override
 * passes its own type to Fire, which copies the matching callbacks and invokes them in entry order
 * with the same event data, so a change made by one is seen by the next and by the sender.
 */
#pragma once
// Receives every pointer event on its object and invokes the entries of that event's type.
// Entries are kept in order; several entries may share a type (each is invoked).
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

enum class EventTriggerType {
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
};

// Handler lookup goes by interface, not by entries. A trigger with only a PointerClick entry
// therefore still becomes the drag target, and a drag handler further up the hierarchy gets no
// drags from here.
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UIEvent<PointerEventData&> callback;
    };

    // Adding entries may reallocate the vector, so don't hold references to an Entry across an
    // addition.
    std::vector<Entry>& Triggers() { return _triggers; }
    const std::vector<Entry>& Triggers() const { return _triggers; }

    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Fire(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

private:
    void Fire(EventTriggerType type, PointerEventData& e);
    std::vector<Entry> _triggers;
};

}  // namespace Engine::UI
