#pragma once
// The persistent owner of the client's pop-ups; one per client run, none on the dedicated
// server. Code reaches each pop-up through the class-wide properties.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "shell/ui/BasicPopup.h"

namespace Ruvo::UI {

class GenericPopupManager : public Engine::Component {
public:
    Engine::Handle<GenericPopup> _messagePopup;
    Engine::Handle<GenericPopup> _noButtonsPopup;
    Engine::Handle<GenericPromptPopup> _promptPopup;
    // The party invitation and the two-button question belong to the lobby screens.
    Engine::Handle<BasicPopup> _teamInvitePopup;
    Engine::Handle<BasicPopup> _2Buttonpopup;
    Engine::Handle<GenericPopup> _reconnectPopup;
    Engine::Handle<ResultPromisePopup> _termsAndConditionsPopup;

    static GenericPopupManager* Instance() { return _instance.Get(); }
    static GenericPopup* Popup() { return _popup.Get(); }
    static GenericPopup* NoButtonsPopup() { return _noButtons.Get(); }
    static GenericPromptPopup* PromptPopup() { return _prompt.Get(); }
    static BasicPopup* TeamInvitePopup() { return _teamInvite.Get(); }
    static BasicPopup* Popup2Buttons() { return _twoButtons.Get(); }
    static GenericPopup* ReconnectPopup() { return _reconnect.Get(); }
    static ResultPromisePopup* TermsAndConditionsPopup() { return _terms.Get(); }

    void Start() override;

private:
    static inline Engine::Handle<GenericPopupManager> _instance;
    static inline Engine::Handle<GenericPopup> _popup;
    static inline Engine::Handle<GenericPopup> _noButtons;
    static inline Engine::Handle<GenericPromptPopup> _prompt;
    static inline Engine::Handle<BasicPopup> _teamInvite;
    static inline Engine::Handle<BasicPopup> _twoButtons;
    static inline Engine::Handle<GenericPopup> _reconnect;
    static inline Engine::Handle<ResultPromisePopup> _terms;
};

}  // namespace Ruvo::UI
