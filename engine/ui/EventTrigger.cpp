#include "engine/ui/EventTrigger.h"

namespace Engine::UI {

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
    // Copies: a listener may add entries (the vector may grow) or remove listeners.
    std::vector<UIEvent<PointerEventData&>> matching;
    for (auto& entry : _triggers)
        if (entry.eventID == type) matching.push_back(entry.callback);
    for (auto& callback : matching) callback.Invoke(e);
}

}  // namespace Engine::UI
