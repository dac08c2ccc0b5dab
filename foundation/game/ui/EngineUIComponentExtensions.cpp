/*
 * Adds and removes callbacks on an event trigger, which keeps a list of entries with an event type
 * and a callback each. Both methods stop at the first entry of the type, so a removal looks in the
 * entry the matching add used.
 */
#include "foundation/game/ui/EngineUIComponentExtensions.h"

namespace Ruvo::Utils {

Engine::UI::ListenerId EngineUIComponentExtensions::AddEventTypeListener(Engine::UI::EventTrigger& eventTrigger,
                                                                         Engine::UI::EventTriggerType eventTriggerType,
                                                                         Listener listener) {
    for (auto& entry : eventTrigger.Triggers())
        if (entry.eventID == eventTriggerType) return entry.callback.AddListener(std::move(listener));
    // Appended first and filled in place: push_back can move the entries, so the reference is
    // taken only afterwards.
    eventTrigger.Triggers().push_back({});
    auto& entry = eventTrigger.Triggers().back();
    entry.eventID = eventTriggerType;
    return entry.callback.AddListener(std::move(listener));
}

void EngineUIComponentExtensions::RemoveEventTypeListener(Engine::UI::EventTrigger& eventTrigger,
                                                          Engine::UI::EventTriggerType eventTriggerType,
                                                          Engine::UI::ListenerId listener) {
    for (auto& entry : eventTrigger.Triggers())
        if (entry.eventID == eventTriggerType) {
            // The id must come from an add for the same event type.
            entry.callback.RemoveListener(listener);
            return;
        }
}

}  // namespace Ruvo::Utils
