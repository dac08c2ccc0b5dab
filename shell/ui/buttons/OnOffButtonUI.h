#pragma once
// An animated on/off switch: a click flips it, tells the listeners, and animates the knob
// and the two looks to the state it has after the listeners ran.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIEvent.h"

namespace Ruvo::UI {

class OnOffButtonUI : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> _switch;
    Engine::Handle<Engine::UI::CanvasGroup> _buttonEnableGraphic;
    Engine::Handle<Engine::UI::CanvasGroup> _buttonDisableGraphic;
    Engine::Handle<Engine::GameObject> _onPositionTransform;
    Engine::Handle<Engine::GameObject> _offPositionTransform;
    float _switchSpeed = 0.2f;
    bool _isOn = false;

    Engine::UI::UIEvent<bool> Toggled;

    bool IsOn() const { return _isOn; }
    void Awake() override;
    void OnDestroy() override;

    void Toggle();
    void SetState(bool isOn);
    void FlipGraphics(bool isOn, bool isImmediate);

private:
    Engine::Handle<Engine::UI::Button> _button;
    Engine::UI::ListenerId _clickListener = 0;
    Engine::Sequence _animation;
};

}  // namespace Ruvo::UI
