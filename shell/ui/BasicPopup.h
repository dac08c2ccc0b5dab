#pragma once
// The pop-up family: a panel whose visibility is its open state, a title and a body text,
// and a promise per opening. One instance of each kind, no queue and no stacking.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Ruvo::UI {

class BasicPopup : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> TitleText;
    Engine::Handle<Engine::UI::Text> DescriptionText;
    // Rebuilt in this order after the body text changes.
    std::vector<Engine::Handle<Engine::UI::RectTransform>> _orderedRectTransformsToRecalculate;

    // Shows the panel and returns the promise of this opening (resolved by CloseCallback).
    virtual Engine::Promise<void> Open();
    void ShowTitle(const std::string& title);
    // Sets the body text, then rebuilds the listed layouts at the next late update.
    void ShowDescription(const std::string& description);
    // Hides the panel and resolves the opening's promise: the handler of every answer button.
    void CloseCallback();
    // Hides the panel from code; the opening's promise stays pending.
    void CloseManually();
    bool IsOpen() const { return GetGameObject().ActiveSelf(); }

protected:
    virtual void PopupClosed();
    std::optional<Engine::Promise<void>> _closePromise;
};

class GenericPopup : public BasicPopup {
public:
    Engine::Handle<Engine::UI::Text> _buttonText;
    Engine::Handle<Engine::GameObject> _closeButton;

    using BasicPopup::Open;
    Engine::Promise<void> Open(const std::string& title, const std::string& description, const std::string& buttonText,
                               bool showCloseButton);
};

class GenericPromptPopup : public BasicPopup {
public:
    Engine::Handle<Engine::UI::InputField> _input;

    using BasicPopup::Open;
    // Resolves with the field's text when closed by an answer (the field is not cleared).
    Engine::Promise<std::string> Open(const std::string& title, const std::string& description,
                                      const std::string& inputPlaceholder);
};

class ResultPromisePopup : public BasicPopup {
public:
    enum class ButtonType { Button1 = 0, Button2 = 1, Button3 = 2 };

    // Resolves with the first button pressed; the pop-up stays open until the caller closes it.
    Engine::Promise<ButtonType> OpenForResult();
    void OnClickedButton1() { Answer(ButtonType::Button1); }
    void OnClickedButton2() { Answer(ButtonType::Button2); }
    void OnClickedButton3() { Answer(ButtonType::Button3); }

private:
    void Answer(ButtonType button);
    Engine::Promise<ButtonType> _promise;
};

class LevelUpPopup : public BasicPopup {
public:
    using BasicPopup::Open;
    Engine::Promise<void> Open(int level);
};

}  // namespace Ruvo::UI
