#pragma once
// A scroll view whose content takes no clicks while it is dragged or still flung: from the
// begin of a drag until, after the release, the velocity's squared length is within
// VELOCITY_THRESHOLD of 0 plus one frame. A new touch during the fling makes the content
// clickable again at once. Settings are read when it wakes (set the content first).
#include <array>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollRect.h"

namespace Ruvo::Utils {

class RuvoScrollRect : public Engine::UI::ScrollRect {
public:
    static constexpr const char* EVENT_TRIGGER_IMAGE_NAME = "RuvoScrollRect.EventTriggerImage";
    static constexpr float VELOCITY_THRESHOLD = 3000.0f;

    // Makes sure the content has a canvas group (logs "ScrollRect.content fild is null"
    // without content).
    void TryAddCanvasGroupComponent();
    // An event trigger on the view, and a transparent image over the whole view as its first
    // child, so drags anywhere in the view reach the trigger.
    void TryAddEventTriggerRequiredComponents();

    bool IsCheckingVelocity() const { return _checkVelocityCoroutine.IsRunning(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnInitializePotentialDragTriggered();
    void OnBeginDragTriggered();
    void OnStopDragTriggered();
    void SetContentClickable(bool clickable);
    Engine::Routine CheckVelocity();

    Engine::Handle<Engine::UI::EventTrigger> _eventTrigger;
    Engine::Handle<Engine::UI::CanvasGroup> _contentCanvasGroup;
    Engine::RoutineHandle _checkVelocityCoroutine;
    std::array<Engine::UI::ListenerId, 3> _listenerIds{};
};

}  // namespace Ruvo::Utils
