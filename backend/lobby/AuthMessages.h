#pragma once
// The authentication payload of "auth"/"reauth" and its reply.
#include <optional>
#include <string>
#include <vector>

#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/party/PartyMemberData.h"
#include "backend/lobby/session/SessionAttr.h"

namespace Harlo::Quindle::Lobby {

// The credentials travel only inside this payload, which is never logged.
struct AuthData {
    std::string id;
    std::string auth_key;
    std::vector<Session::SessionAttr> session;
    QUINDLE_FIELDS(AuthData, id, auth_key, session)
};

struct QuindleLobbyLobbyAuthenticationResponse : BaseQuindleLobbyResponse {
    bool match_in_progress = false;
    std::optional<std::vector<PartyMemberData>> party_members;
    std::optional<std::string> party_leader;
    std::optional<std::string> game_type;
    std::optional<std::string> metadata_json;

    std::string ToString() const;

    QUINDLE_FIELDS_DERIVED(QuindleLobbyLobbyAuthenticationResponse, BaseQuindleLobbyResponse, match_in_progress,
                           party_members, party_leader, game_type, metadata_json)
};

}  // namespace Harlo::Quindle::Lobby
