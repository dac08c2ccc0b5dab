/*
 * Turns pointer events into the press animation and click sound, each allowed only while the
 * object is usable. The animation state lives in the shared press helper; disabling puts the rest
 * scale back, destroying only stops the tweens.
 */
#include "foundation/game/ui/ButtonActions.h"

#include "foundation/game/sound/SoundManager.h"

namespace Ruvo::Utils {

// Looked up once: a canvas group added after Start is not noticed.
void ButtonActions::Start() { _canvasGroup = GetComponent<Engine::UI::CanvasGroup>(); }

bool ButtonActions::CanBeUsed() const {
    auto* group = _canvasGroup.Get();
    return !group || group->Interactable();
}

void ButtonActions::OnPointerDown(Engine::UI::PointerEventData&) {
    if (CanBeUsed() && settings.shouldAnimate) _animation.Press(*this, settings);
}

void ButtonActions::OnPointerUp(Engine::UI::PointerEventData&) {
    if (CanBeUsed() && settings.shouldAnimate) _animation.Release(*this, settings);
}

void ButtonActions::OnPointerClick(Engine::UI::PointerEventData&) {
    if (CanBeUsed() && settings.shouldPlaySound && settings.audioClip)
        SoundManager::Instance()->PlayUISfx(settings.audioClip);
}

void ButtonActions::OnDisable() { _animation.RestoreScale(*this, settings); }

void ButtonActions::OnDestroy() { _animation.KillTweens(*this, settings); }

}  // namespace Ruvo::Utils
