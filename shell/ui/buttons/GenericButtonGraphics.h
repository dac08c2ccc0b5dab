#pragma once
// Button looks: an enabled and a disabled look, and the text colour of each; a tab button's
// selected and unselected background sprites; a tab bar that shows one tab's window.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Ruvo::UI {

class GenericButtonGraphics : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> _buttonEnableGraphic;
    Engine::Handle<Engine::GameObject> _buttonDisableGraphic;
    Engine::Handle<Engine::UI::Text> text;
    Engine::Color _originalColor = Engine::Colors::White;
    Engine::Color _disabledColor = Engine::Colors::White;

    void UpdateButtonVisualState(bool isButtonEnable);
};

class TabButton : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Image> _backgroundImage;
    std::string _selectedBackgoundSprite;
    std::string _unselectedBackgoundSprite;

    void SetSelected() {
        if (auto* image = _backgroundImage.Get()) image->SetSprite(_selectedBackgoundSprite);
    }
    void SetUnselected() {
        if (auto* image = _backgroundImage.Get()) image->SetSprite(_unselectedBackgoundSprite);
    }
};

class TabSwaper : public Engine::Component {
public:
    struct Tabs {
        Engine::Handle<Engine::UI::Button> TabButton;
        Engine::Handle<GenericButtonGraphics> ButtonGraphics;  // taken from the button's object at start
        Engine::Handle<Engine::GameObject> TabWindow;
    };
    std::vector<Tabs> _tabs;

    void Start() override;
    void OnDestroy() override;
    void SetTabsBySelection(int buttonNumber);
    void ButtonClickedCallback(int buttonNumber) { SetTabsBySelection(buttonNumber); }

private:
    std::vector<Engine::UI::ListenerId> _clickListeners;  // one per tab, 0 without a button
};

}  // namespace Ruvo::UI
