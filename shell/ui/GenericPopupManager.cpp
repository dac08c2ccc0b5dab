/*
 * Publishes the pop-ups of the first manager to start through static handles and hides them. A
 * later manager, or one on the dedicated server, destroys itself without touching those handles.
 */
#include "shell/ui/GenericPopupManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "shell/bootstrap/Bootstrap.h"

namespace Ruvo::UI {

void GenericPopupManager::Start() {
    if (Instance() || Bootstrap::IsDedicatedServer()) {
        Engine::Log::Info("Destroying GenericPopupManager");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = Engine::Handle<GenericPopupManager>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    // Copied first, because the hiding below goes through the static handles.
    _popup = _messagePopup;
    _noButtons = _noButtonsPopup;
    _prompt = _promptPopup;
    _teamInvite = _teamInvitePopup;
    _twoButtons = _2Buttonpopup;
    _reconnect = _reconnectPopup;
    _terms = _termsAndConditionsPopup;
    if (auto* p = _reconnect.Get()) p->CloseManually();
    int count = _reconnect.Get() ? 1 : 0;
    // The casts give the braced list one element type, which the loop needs. Unset pop-ups are
    // skipped; with all seven set, the log reports 7.
    for (BasicPopup* p : {static_cast<BasicPopup*>(_popup.Get()), static_cast<BasicPopup*>(_noButtons.Get()),
                          static_cast<BasicPopup*>(_prompt.Get()), _teamInvite.Get(), _twoButtons.Get(),
                          static_cast<BasicPopup*>(_terms.Get())})
        if (p) {
            p->GetGameObject().SetActive(false);
            ++count;
        }
    Engine::Log::Info("GenericPopupManager: ready with " + std::to_string(count) + " pop-ups");
}

}  // namespace Ruvo::UI
