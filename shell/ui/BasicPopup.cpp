/*
 * Ties the visibility of a panel to a promise per opening. The derived pop-ups fill in their texts
 * first and then call the plain Open, which shows the panel; CloseCallback hides it and resolves
 * the promise. ResultPromisePopup adds a second promise for the pressed button, which is resolved
 * without hiding anything.
 */
#include "shell/ui/BasicPopup.h"

#include "engine/ui/LayoutRebuilder.h"
#include "foundation/pemrik/PromiseUtils.h"

namespace Ruvo::UI {

Engine::Promise<void> BasicPopup::Open() {
    GetGameObject().SetActive(true);
    // Opening again replaces the promise, so CloseCallback resolves only the newest one.
    _closePromise = Engine::Promise<void>();
    return *_closePromise;
}

void BasicPopup::ShowTitle(const std::string& title) {
    if (auto* text = TitleText.Get()) text->SetText(title);
}

void BasicPopup::ShowDescription(const std::string& description) {
    if (auto* text = DescriptionText.Get()) text->SetText(description);
    Engine::Handle<BasicPopup> self(this);
    // The pop-up may be destroyed before the late update, so the handle is checked again inside
    // the callback.
    Pemrik::Utils::PromiseUtils::WaitForLateUpdate().Then([self] {
        auto* popup = self.Get();
        if (!popup) return;
        for (auto& rect : popup->_orderedRectTransformsToRecalculate)
            if (auto* r = rect.Get()) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
    });
}

void BasicPopup::CloseCallback() {
    // Hidden before the promise resolves, so a waiter that opens the pop-up again is not undone by
    // this line.
    GetGameObject().SetActive(false);
    PopupClosed();
}

void BasicPopup::CloseManually() { GetGameObject().SetActive(false); }

void BasicPopup::PopupClosed() {
    // Empty until the first Open, and no longer pending after the first close, so extra calls do
    // nothing.
    if (_closePromise && _closePromise->IsPending()) _closePromise->Resolve();
}

Engine::Promise<void> GenericPopup::Open(const std::string& title, const std::string& description,
                                         const std::string& buttonText, bool showCloseButton) {
    ShowTitle(title);
    ShowDescription(description);
    if (auto* text = _buttonText.Get()) text->SetText(buttonText);
    if (auto* close = _closeButton.Get()) close->SetActive(showCloseButton);
    return Open();
}

Engine::Promise<std::string> GenericPromptPopup::Open(const std::string& title, const std::string& description,
                                                      const std::string& inputPlaceholder) {
    ShowTitle(title);
    ShowDescription(description);
    if (auto* input = _input.Get())
        if (auto* placeholder = dynamic_cast<Engine::UI::Text*>(input->Placeholder()))
            placeholder->SetText(inputPlaceholder);
    Engine::Promise<std::string> text;
    Engine::Handle<GenericPromptPopup> self(this);
    // The text is read at closing time, not here. A destroyed pop-up or a missing field gives an
    // empty string, and after CloseManually the text promise stays pending too.
    Open().Then([self, text]() mutable {
        auto* popup = self.Get();
        auto* input = popup ? popup->_input.Get() : nullptr;
        text.Resolve(input ? input->GetText() : std::string());
    });
    return text;
}

Engine::Promise<ResultPromisePopup::ButtonType> ResultPromisePopup::OpenForResult() {
    // Set before the panel shows, so a press belongs to this opening.
    _promise = Engine::Promise<ButtonType>();
    Open();
    return _promise;
}

void ResultPromisePopup::Answer(ButtonType button) {
    // A second press after the answer was taken changes nothing.
    if (_promise.IsPending()) _promise.Resolve(button);
}

Engine::Promise<void> LevelUpPopup::Open(int level) {
    ShowDescription("You reached level " + std::to_string(level) + "!");
    return Open();
}

}  // namespace Ruvo::UI
