/*
 * Tracks whether a control is held down by the left button, accepting a press only while it is
 * interactable and dropping it on release, on disable or when SetInteractable turns it off.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void Selectable::SetInteractable(bool value) {
    _interactable = value;
    if (!value) _pressed = false;
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(GetGameObject()); }

void Selectable::Select() {
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(&GetGameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsInteractable()) return;
    _pressed = true;
}

// No interactable check, so a press made earlier is still cleared after a canvas group blocks
// interaction.
void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    _pressed = false;
}

void Selectable::Awake() { RectTransform::Of(GetGameObject()); }

void Selectable::OnDisable() { _pressed = false; }

}  // namespace Engine::UI
