/*
 * Keeps _isOn as the state of the switch and draws it through one tween sequence. Awake hooks the
 * button's click to Toggle, which flips the state, raises Toggled and animates; SetState sets the
 * state without raising the event and jumps to the final look. Both end in FlipGraphics, and
 * OnDestroy kills the sequence and removes the listeners.
 */
#include "shell/ui/buttons/OnOffButtonUI.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace Ruvo::UI {

void OnOffButtonUI::Awake() {
    _button = GetComponent<Engine::UI::Button>();
    if (auto* button = _button.Get()) {
        // The callback holds a handle and tests it, so a click that arrives after this component
        // is gone does nothing.
        Engine::Handle<OnOffButtonUI> self = this;
        _clickListener = button->OnClick().AddListener([self] {
            if (self) self->Toggle();
        });
    }
}

void OnOffButtonUI::OnDestroy() {
    Toggled.RemoveAllListeners();
    _animation.Kill();
    if (auto* button = _button.Get()) button->OnClick().RemoveListener(_clickListener);
}

void OnOffButtonUI::Toggle() {
    _isOn = !_isOn;
    Toggled.Invoke(_isOn);
    // A listener may have set the state back: animate toward the state it has now.
    FlipGraphics(_isOn, false);
}

void OnOffButtonUI::SetState(bool isOn) {
    _isOn = isOn;
    FlipGraphics(isOn, true);
}

void OnOffButtonUI::FlipGraphics(bool isOn, bool isImmediate) {
    const float duration = isImmediate ? 0.0f : _switchSpeed;
    // Two sequences must not drive the same alphas and knob, so the running one goes first. The
    // new parts start at 0.0 and run side by side.
    _animation.Kill();
    _animation = Engine::Sequence::Create();
    auto fade = [](Engine::Handle<Engine::UI::CanvasGroup> group, float alpha, float seconds) {
        return Engine::Tween::To<float>([group] { return group ? group->Alpha() : 0.0f; },
                                        [group](const float& a) {
                                            if (group) group->SetAlpha(a);
                                        },
                                        alpha, seconds)
            .SetTarget(group.Get());
    };
    if (_buttonEnableGraphic) _animation.Insert(0.0f, fade(_buttonEnableGraphic, isOn ? 1.0f : 0.0f, duration));
    if (_buttonDisableGraphic) _animation.Insert(0.0f, fade(_buttonDisableGraphic, isOn ? 0.0f : 1.0f, duration));
    auto* knob = _switch.Get();
    auto* position = (isOn ? _onPositionTransform : _offPositionTransform).Get();
    if (knob && position)
        _animation.Insert(0.0f, Engine::TransformTweens::LocalMove(knob->GetTransform(),
                                                           position->GetTransform().LocalPosition(), duration)
                            .SetEase(Engine::Ease::InOutCubic));
    // Reaches the end values within this call, so SetState shows no half-way look.
    if (isImmediate) _animation.Complete();
}

}  // namespace Ruvo::UI
