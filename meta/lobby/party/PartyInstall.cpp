#include "meta/lobby/party/PartyInstall.h"

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "contracts/lobby/LobbyMatchHooks.h"
#include "contracts/lobby/LobbyStartupHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "meta/lobby/party/PartyEventListener.h"
#include "meta/lobby/party/PartyMessages.h"
#include "meta/lobby/party/RuvoPartyDataStore.h"

namespace Ruvo::Lobby::Party {

using Harlo::Quindle::Lobby::QuindleLobbyClient;
using Harlo::Quindle::Lobby::QuindlePartyStore;

void InstallParty() {
    // Registered at install (tests and tools that never run the start-up have them too) and again
    // by the start-up's lobby-messages step, in the order the lobby needs (registering replaces).
    RegisterPartyMessages();
    LobbyStartupHooks::RegisterPartyMessages = [] { RegisterPartyMessages(); };

    PartyHooks::IsInParty = [] { return QuindlePartyStore::IsInParty(); };
    PartyHooks::PartySize = [] { return QuindlePartyStore::PartySize(); };
    PartyHooks::GetPartyMemberDatas = [] {
        std::vector<PartyMemberInfo> members;
        // Ids no longer in the backend party come back as empty records: nothing to show of them.
        for (const auto& m : RuvoPartyDataStore::GetPartyMemberDatas())
            if (m.public_id) members.push_back({*m.public_id, m.name.value_or("")});
        return members;
    };
    PartyHooks::TryGetMemberRuvanId = [](const std::string& id) { return RuvoPartyDataStore::TryGetMemberRuvanId(id); };
    PartyHooks::TryGetMemberSkinId = [](const std::string& id) { return RuvoPartyDataStore::TryGetMemberSkinId(id); };
    PartyHooks::OwnPublicId = [] { return RuvoPartyDataStore::OwnSessionPublicId(); };

    LobbyMatchHooks::PartyLeaderId = [] { return QuindlePartyStore::PartyLeaderId().value_or(""); };
    LobbyMatchHooks::AreAllOtherMembersReady = [] { return RuvoPartyDataStore::IsEveryoneNotLeaderReady(); };
    LobbyMatchHooks::ClearPartyReadyState = [] { RuvoPartyDataStore::ClearReadyState(); };

    PartyEventListener::CreatePersistent();
}

}  // namespace Ruvo::Lobby::Party
