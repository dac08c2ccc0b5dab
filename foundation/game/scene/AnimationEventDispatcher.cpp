/*
 * Fires listeners of every entry whose id or name matches, in list order, while registration
 * addresses a single entry by position.
 */
#include "foundation/game/scene/AnimationEventDispatcher.h"

void AnimationEventDispatcher::OnIdAnimationEvent(int id) {
    // Iterates the live vector, so listeners must not add or remove entries.
    for (auto& data : eventDatas)
        if (data.Id == id) data.Triggered.Invoke();
}

void AnimationEventDispatcher::OnNameAnimationEvent(const std::string& name) {
    for (auto& data : eventDatas)
        if (data.Name == name) data.Triggered.Invoke();
}

// `eventIndex` is the position in `eventDatas`, not the entry's Id.
Engine::UI::ListenerId AnimationEventDispatcher::RegisterToAnimationEvent(int eventIndex, std::function<void()> onEventAction) {
    if (eventIndex < 0 || eventIndex >= static_cast<int>(eventDatas.size())) return 0;
    return eventDatas[static_cast<size_t>(eventIndex)].Triggered.AddListener(std::move(onEventAction));
}

void AnimationEventDispatcher::UnRegisterToAnimationEvent(int eventIndex, Engine::UI::ListenerId onEventAction) {
    if (eventIndex < 0 || eventIndex >= static_cast<int>(eventDatas.size())) return;
    eventDatas[static_cast<size_t>(eventIndex)].Triggered.RemoveListener(onEventAction);
}
