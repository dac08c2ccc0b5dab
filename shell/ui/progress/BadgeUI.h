#pragma once
// A number badge (a level, a notification count) with a flash.
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "foundation/game/scene/GameUIElement.h"
#include "foundation/game/ui/FlashEffectForUI.h"

namespace Ruvo::UI {

class BadgeUI : public GameUIElement {
public:
    Engine::Handle<Engine::UI::Text> _textValue;
    Engine::Handle<Ruvo::Utils::FlashEffectForUI> _flashEffect;

    void Refresh() override {}
    void SetValue(int value) {
        if (auto* text = _textValue.Get()) text->SetText(std::to_string(value));
    }
    // Shown with the count above 0, else hidden (its text left as it was).
    void UpdateNotificationCounter(int notificationCount) {
        if (notificationCount > 0) {
            SetValue(notificationCount);
            GetGameObject().SetActive(true);
        } else {
            GetGameObject().SetActive(false);
        }
    }
    void ActivateFlashEffect() {
        if (auto* flash = _flashEffect.Get()) flash->ActivateCurvedFlash();
    }
};

}  // namespace Ruvo::UI
