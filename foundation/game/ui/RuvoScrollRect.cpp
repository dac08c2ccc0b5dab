/*
 * Blocks clicks on the content of a scroll view while it moves. Awake prepares a canvas group on
 * the content and an event trigger on the view, and Start hooks three drag events to it. A drag
 * start turns the content off; the drag end starts a routine that watches the velocity and turns
 * it on again. A new touch cancels that routine.
 */
#include "foundation/game/ui/RuvoScrollRect.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/game/ui/EngineUIComponentExtensions.h"

namespace Ruvo::Utils {

using Engine::UI::EventTriggerType;

void RuvoScrollRect::Awake() {
    ScrollRect::Awake();
    TryAddCanvasGroupComponent();
    TryAddEventTriggerRequiredComponents();
}

void RuvoScrollRect::TryAddCanvasGroupComponent() {
    Engine::UI::RectTransform* content = Content();
    if (!content) {
        // Without a group, SetContentClickable has no effect and the view just scrolls.
        Engine::Log::Error("ScrollRect.content fild is null");
        return;
    }
    auto* group = content->GetGameObject().GetComponent<Engine::UI::CanvasGroup>();
    if (!group) group = content->GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
    _contentCanvasGroup = group;
}

void RuvoScrollRect::TryAddEventTriggerRequiredComponents() {
    auto* trigger = GetComponent<Engine::UI::EventTrigger>();
    if (!trigger) trigger = GetGameObject().AddComponent<Engine::UI::EventTrigger>();
    _eventTrigger = trigger;
    // The child's name marks the work as done, so a repeated call adds no second image.
    if (GetGameObject().FindChild(EVENT_TRIGGER_IMAGE_NAME)) return;
    auto* imageObject = Engine::GameObject::Create(EVENT_TRIGGER_IMAGE_NAME, &GetGameObject());
    auto* rect = imageObject->AddComponent<Engine::UI::RectTransform>();
    // Invisible, but still an image that pointer events can hit where the content leaves gaps.
    imageObject->AddComponent<Engine::UI::Image>()->SetColor(Engine::Colors::Clear);
    // First among the siblings, so it lies behind the content and does not take its clicks.
    imageObject->SetSiblingIndex(0);
    // Anchors at opposite corners with zero offsets make the image follow the view's size.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    imageObject->GetTransform().SetLocalScale(glm::vec3(1.0f));
}

void RuvoScrollRect::Start() {
    auto* trigger = _eventTrigger.Get();
    if (!trigger) return;
    // Each id keeps its own slot, and OnDestroy must pair the same slot with the same event type.
    _listenerIds[0] = EngineUIComponentExtensions::AddEventTypeListener(
        *trigger, EventTriggerType::InitializePotentialDrag, [this](auto&) { OnInitializePotentialDragTriggered(); });
    _listenerIds[1] = EngineUIComponentExtensions::AddEventTypeListener(*trigger, EventTriggerType::BeginDrag,
                                                                        [this](auto&) { OnBeginDragTriggered(); });
    _listenerIds[2] = EngineUIComponentExtensions::AddEventTypeListener(*trigger, EventTriggerType::EndDrag,
                                                                        [this](auto&) { OnStopDragTriggered(); });
}

void RuvoScrollRect::OnDestroy() {
    auto* trigger = _eventTrigger.Get();
    if (!trigger) return;
    EngineUIComponentExtensions::RemoveEventTypeListener(*trigger, EventTriggerType::InitializePotentialDrag, _listenerIds[0]);
    EngineUIComponentExtensions::RemoveEventTypeListener(*trigger, EventTriggerType::BeginDrag, _listenerIds[1]);
    EngineUIComponentExtensions::RemoveEventTypeListener(*trigger, EventTriggerType::EndDrag, _listenerIds[2]);
}

void RuvoScrollRect::SetContentClickable(bool clickable) {
    if (auto* group = _contentCanvasGroup.Get()) {
        // Both are switched: the first disables the controls, the second lets pointer events pass
        // through the content.
        group->SetInteractable(clickable);
        group->SetBlocksRaycasts(clickable);
    }
}

void RuvoScrollRect::OnBeginDragTriggered() { SetContentClickable(false); }

void RuvoScrollRect::OnStopDragTriggered() {
    // One check at a time; a running one will unlock the content itself.
    if (_checkVelocityCoroutine.IsRunning()) return;
    _checkVelocityCoroutine = StartRoutine(CheckVelocity());
}

void RuvoScrollRect::OnInitializePotentialDragTriggered() {
    if (!_checkVelocityCoroutine.IsRunning()) return;
    // Stopped before a new drag can begin, or the old check could make the content clickable in
    // the middle of it.
    StopRoutine(_checkVelocityCoroutine);
    _checkVelocityCoroutine = {};
    SetContentClickable(true);
}

Engine::Routine RuvoScrollRect::CheckVelocity() {
    for (;;) {
        const glm::vec2 v = Velocity();
        // Compares squared lengths and so needs no root: (50, 20) gives 2900 and stops the wait,
        // (50, 30) gives 3400 and goes on. The limit is a speed of about 54.8.
        if (glm::dot(v, v) <= VELOCITY_THRESHOLD) break;
        co_await Engine::NextFrame{};
    }
    // Even a release at a standstill waits this one frame.
    co_await Engine::NextFrame{};
    SetContentClickable(true);
    _checkVelocityCoroutine = {};
}

}  // namespace Ruvo::Utils
