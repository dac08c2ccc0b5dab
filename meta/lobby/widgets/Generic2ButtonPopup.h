#pragma once
// The shared two-button question (GenericPopupManager::Popup2Buttons): a title, an optional
// description, two coloured answer buttons and an optional close button. The caller reads
// LastCloseType once the opening's promise resolved.
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "foundation/game/ui/ButtonColorController.h"
#include "shell/ui/BasicPopup.h"

namespace Ruvo::Lobby {

class Generic2ButtonPopup : public Ruvo::UI::BasicPopup {
public:
    enum class CloseType { None = 0, Button1 = 1, Button2 = 2, ButtonX = 3 };
    using ButtonColor = ButtonColorController::ButtonColor;

    Engine::Handle<ButtonColorController> _button1ColorController;
    Engine::Handle<ButtonColorController> _button2ColorController;
    Engine::Handle<Engine::UI::Text> _button1Text;
    Engine::Handle<Engine::UI::Text> _button2Text;
    Engine::Handle<Engine::GameObject> _closeButton;
    CloseType LastCloseType = CloseType::None;

    // The shared instance, or null when the pop-up manager holds none of this kind.
    static Generic2ButtonPopup* Shared();

    using BasicPopup::Open;
    // An empty description leaves the previous one in place.
    Engine::Promise<void> Open(const std::string& title, const std::string& description, const std::string& button1Text,
                               const std::string& button2Text, bool showCloseButton, ButtonColor button1Color,
                               ButtonColor button2Color);
    void CloseButton1Callback() { CloseWith(CloseType::Button1); }
    void CloseButton2Callback() { CloseWith(CloseType::Button2); }
    void CloseXCallback() { CloseWith(CloseType::ButtonX); }

private:
    void CloseWith(CloseType type);
};

}  // namespace Ruvo::Lobby
