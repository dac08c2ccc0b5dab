#pragma once
// Dispatches animation events by id or name to the callbacks of the matching entries.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"

struct AnimationEventData {
    int Id = 0;
    std::string Name;
    Engine::UI::UIEvent<> Triggered;
};

class AnimationEventDispatcher : public Engine::Component {
public:
    std::vector<AnimationEventData> eventDatas;
    void OnIdAnimationEvent(int id);
    void OnNameAnimationEvent(const std::string& name);
    // Nothing when the index is outside the entries. Registering returns the listener id that
    // unregistering takes (0 when nothing was added).
    Engine::UI::ListenerId RegisterToAnimationEvent(int eventIndex, std::function<void()> onEventAction);
    void UnRegisterToAnimationEvent(int eventIndex, Engine::UI::ListenerId onEventAction);
};
