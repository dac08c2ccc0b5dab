#pragma once
// The game's pressable button: it shrinks while pressed and, one frame after a click that
// left it usable, plays its click sound through the sound manager.
#include "engine/ui/Button.h"
#include "foundation/game/ui/PressAnimation.h"

namespace Ruvo::Utils {

class RuvoButton : public Engine::UI::Button {
public:
    PressAnimationSettings settings;

    void OnPointerDown(Engine::UI::PointerEventData& eventData) override;
    void OnPointerUp(Engine::UI::PointerEventData& eventData) override;
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    PressAnimation _animation;
    bool _isPointerDown = false;
};

}  // namespace Ruvo::Utils
