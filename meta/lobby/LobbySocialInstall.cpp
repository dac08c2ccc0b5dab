/*
 * Connects the lobby's social screens to code that knows them only through hooks.
 * InstallLobbySocial() registers the scenes and assigns the hook functions; the work happens
 * later, when a hook is called. Assigning replaces the earlier function, so a second install does
 * not stack up calls.
 */
#include "meta/lobby/LobbySocialInstall.h"

#include "contracts/lobby/AccountScreenHooks.h"
#include "contracts/lobby/LobbyStartupHooks.h"
#include "engine/core/Log.h"
#include "meta/account/RewardDisplays.h"
#include "meta/lobby/LobbySocialScenes.h"
#include "meta/lobby/account/AccountInfoScreenManager.h"
#include "meta/lobby/loginmessages/LoginMessagesManager.h"
#include "meta/lobby/portraits/AccountPortraitsManager.h"
#include "meta/lobby/reveal/RuvanRevealManager.h"
#include "shell/bootstrap/EnterNamePanel.h"

namespace Ruvo::Lobby {
namespace {

// The account screen's name prompt; the rename is the panel's (the promise ends when it closes).
Engine::Promise<void> OpenAccountScreenNamePanel(const std::string& defaultName) {
    // A missing screen, panel object or component all end in a null panel, so one check below
    // covers the three cases.
    auto* screen = ScreenManagers::AccountInfoScreenManager::Instance();
    auto* object = screen ? screen->_enterNamePanel.Get() : nullptr;
    auto* panel = object ? object->GetComponent<EnterNamePanel>() : nullptr;
    if (!panel) {
        Engine::Log::Warning("Account screen: no name panel to open");
        // An already resolved promise lets a caller waiting for the prompt to close carry on; the
        // name is then unchanged by this call.
        return Engine::Promise<void>::Resolved();
    }
    return panel->Open(defaultName);
}

}  // namespace

void InstallLobbySocial() {
    RegisterLobbySocialScenes();
    AccountScreenHooks::OpenEnterNamePanel = [](const std::string& name) { return OpenAccountScreenNamePanel(name); };
    LobbyStartupHooks::ResetPendingLoginMessages = [] { LoginMessagesManager::ResetPendingMessages(); };
    LobbyStartupHooks::LoadAvailablePortraits = [] {
        return OutOfMatch::AccountPortraits::AccountPortraitsManager::LoadAvailablePortraitData();
    };
    Account::RewardDisplays::RuvanReveal = [](const std::string& id) { return RuvanRevealManager::Load(id); };
}

}  // namespace Ruvo::Lobby
