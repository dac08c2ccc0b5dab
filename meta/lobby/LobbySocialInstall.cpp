#include "meta/lobby/LobbySocialInstall.h"

#include "contracts/lobby/LobbyStartupHooks.h"
#include "meta/account/RewardDisplays.h"
#include "meta/lobby/loginmessages/LoginMessagesManager.h"
#include "meta/lobby/portraits/AccountPortraitsManager.h"
#include "meta/lobby/reveal/RuvanRevealManager.h"

namespace Ruvo::Lobby {

void InstallLobbySocial() {
    LobbyStartupHooks::ResetPendingLoginMessages = [] { LoginMessagesManager::ResetPendingMessages(); };
    LobbyStartupHooks::LoadAvailablePortraits = [] {
        return OutOfMatch::AccountPortraits::AccountPortraitsManager::LoadAvailablePortraitData();
    };
    Account::RewardDisplays::RuvanReveal = [](const std::string& id) { return RuvanRevealManager::Load(id); };
}

}  // namespace Ruvo::Lobby
