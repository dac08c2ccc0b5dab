/*
 * Switches buttons between their enabled and disabled looks and keeps a tab bar on one window.
 * TabSwaper::Start ties each button to its tab index and picks up its graphics; from then on a
 * click runs SetTabsBySelection, which shows the chosen window and hides the others.
 */
#include "shell/ui/buttons/GenericButtonGraphics.h"

namespace Ruvo::UI {

void GenericButtonGraphics::UpdateButtonVisualState(bool isButtonEnable) {
    if (auto* on = _buttonEnableGraphic.Get()) on->SetActive(isButtonEnable);
    if (auto* off = _buttonDisableGraphic.Get()) off->SetActive(!isButtonEnable);
    if (auto* t = text.Get()) t->SetColor(isButtonEnable ? _originalColor : _disabledColor);
}

void TabSwaper::Start() {
    _clickListeners.assign(_tabs.size(), 0);
    Engine::Handle<TabSwaper> self = this;
    for (size_t i = 0; i < _tabs.size(); ++i) {
        auto* button = _tabs[i].TabButton.Get();
        if (!button) continue;
        const int index = static_cast<int>(i);
        _clickListeners[i] = button->OnClick().AddListener([self, index] {
            if (self) self->ButtonClickedCallback(index);
        });
        _tabs[i].ButtonGraphics = button->GetComponent<GenericButtonGraphics>();
    }
    // Comes after the loop, which fills the ButtonGraphics handles this call needs.
    SetTabsBySelection(0);
}

void TabSwaper::OnDestroy() {
    for (size_t i = 0; i < _tabs.size() && i < _clickListeners.size(); ++i)
        if (auto* button = _tabs[i].TabButton.Get()) button->OnClick().RemoveListener(_clickListeners[i]);
}

// A number that fits no tab hides each window.
void TabSwaper::SetTabsBySelection(int buttonNumber) {
    for (size_t i = 0; i < _tabs.size(); ++i) {
        auto* window = _tabs[i].TabWindow.Get();
        if (!window) continue;
        const bool selected = static_cast<int>(i) == buttonNumber;
        window->SetActive(selected);
        if (auto* graphics = _tabs[i].ButtonGraphics.Get()) graphics->UpdateButtonVisualState(selected);
    }
}

}  // namespace Ruvo::UI
