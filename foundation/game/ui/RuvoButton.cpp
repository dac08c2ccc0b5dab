/*
 * Adds a press animation and a delayed click sound to the engine's button, calling the base
 * handler first on pointer events. A flag set by an animated press decides whether the pointer-up
 * has anything to undo.
 */
#include "foundation/game/ui/RuvoButton.h"

#include "engine/core/Routine.h"
#include "foundation/game/sound/SoundManager.h"

namespace Ruvo::Utils {

namespace {

Engine::Routine PlayClickSoundNextFrame(RuvoButton* button) {
    // The other click handlers run during this frame, so the check below sees a button they have
    // disabled.
    co_await Engine::NextFrame{};
    if (button->IsInteractable() && button->settings.shouldPlaySound && button->settings.audioClip)
        SoundManager::Instance()->PlayUISfx(button->settings.audioClip);
}

}  // namespace

void RuvoButton::OnPointerDown(Engine::UI::PointerEventData& eventData) {
    Button::OnPointerDown(eventData);
    if (!IsInteractable() || !settings.shouldAnimate) return;
    _animation.Press(*this, settings);
    _isPointerDown = true;
}

void RuvoButton::OnPointerUp(Engine::UI::PointerEventData& eventData) {
    Button::OnPointerUp(eventData);
    // Tests the flag, not interactability: a button disabled while held still grows back.
    if (!_isPointerDown) return;
    _isPointerDown = false;
    if (settings.shouldAnimate) _animation.Release(*this, settings);
}

void RuvoButton::OnPointerClick(Engine::UI::PointerEventData& eventData) {
    Button::OnPointerClick(eventData);
    StartRoutine(PlayClickSoundNextFrame(this));
}

void RuvoButton::OnDisable() {
    // Killed before the restore, or a running tween would overwrite the rest scale.
    _animation.KillTweens(*this, settings);
    _animation.RestoreScale(*this, settings);
    Button::OnDisable();
}

void RuvoButton::OnDestroy() { _animation.KillTweens(*this, settings); }

}  // namespace Ruvo::Utils
