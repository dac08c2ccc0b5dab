#include "meta/lobby/LobbySocialInstall.h"

#include "contracts/lobby/LobbyStartupHooks.h"
#include "meta/lobby/loginmessages/LoginMessagesManager.h"
#include "meta/lobby/portraits/AccountPortraitsManager.h"

namespace Ruvo::Lobby {

void InstallLobbySocial() {
    LobbyStartupHooks::ResetPendingLoginMessages = [] { LoginMessagesManager::ResetPendingMessages(); };
    LobbyStartupHooks::LoadAvailablePortraits = [] {
        return OutOfMatch::AccountPortraits::AccountPortraitsManager::LoadAvailablePortraitData();
    };
}

}  // namespace Ruvo::Lobby
