/*
 * Passes left clicks to Press, which checks usability at that moment before invoking the
 * listeners.
 */
#include "engine/ui/Button.h"

namespace Engine::UI {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    Press();
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    _onClick.Invoke();
}

}  // namespace Engine::UI
