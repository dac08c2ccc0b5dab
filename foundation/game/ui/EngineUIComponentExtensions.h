#pragma once
// Listener helpers for the UI event trigger.
#include <functional>

#include "engine/ui/EventTrigger.h"

namespace Ruvo::Utils {

class EngineUIComponentExtensions {
public:
    using Listener = std::function<void(Engine::UI::PointerEventData&)>;
    // Adds `listener` to the first entry of that type, appending an entry when there is none.
    // Returns the id RemoveEventTypeListener takes.
    static Engine::UI::ListenerId AddEventTypeListener(Engine::UI::EventTrigger& eventTrigger,
                                                       Engine::UI::EventTriggerType eventTriggerType, Listener listener);
    // Removes it from the first entry of that type; nothing when there is none.
    static void RemoveEventTypeListener(Engine::UI::EventTrigger& eventTrigger, Engine::UI::EventTriggerType eventTriggerType,
                                        Engine::UI::ListenerId listener);
};

}  // namespace Ruvo::Utils
