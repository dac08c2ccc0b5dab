/*
 * Fills the shared two-button question and opens it, then records which button closed it, so that
 * the caller can read the answer once the promise resolves.
 */
#include "meta/lobby/widgets/Generic2ButtonPopup.h"

#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::Lobby {

// The manager holds the pop-up as its base type; the cast gives null for another kind or for none.
Generic2ButtonPopup* Generic2ButtonPopup::Shared() {
    return dynamic_cast<Generic2ButtonPopup*>(Ruvo::UI::GenericPopupManager::Popup2Buttons());
}

Engine::Promise<void> Generic2ButtonPopup::Open(const std::string& title, const std::string& description,
                                                const std::string& button1Text, const std::string& button2Text,
                                                bool showCloseButton, ButtonColor button1Color, ButtonColor button2Color) {
    // Clears the answer of the previous question, as the same instance is used again.
    LastCloseType = CloseType::None;
    ShowTitle(title);
    if (!description.empty()) ShowDescription(description);
    if (auto* close = _closeButton.Get()) close->SetActive(showCloseButton);
    if (auto* c = _button1ColorController.Get()) c->SetButtonColor(button1Color);
    if (auto* c = _button2ColorController.Get()) c->SetButtonColor(button2Color);
    if (auto* t = _button1Text.Get()) t->SetText(button1Text);
    if (auto* t = _button2Text.Get()) t->SetText(button2Text);
    return BasicPopup::Open();
}

void Generic2ButtonPopup::CloseWith(CloseType type) {
    // Set before closing, because closing may let the waiting caller read it at once.
    LastCloseType = type;
    CloseCallback();
}

}  // namespace Ruvo::Lobby
