#pragma once
// One party member as the backend describes it, and one pending invitation.
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/session/SessionAttr.h"

namespace Harlo::Quindle::Lobby {

struct PartyMemberData {
    std::optional<std::string> public_id;
    std::optional<std::string> name;
    std::optional<std::vector<Session::SessionAttr>> session;  // may be absent
    QUINDLE_FIELDS(PartyMemberData, public_id, name, session)
};

struct PartyInviteData {
    std::optional<std::string> invite_id;
    PartyMemberData inviter;
    QUINDLE_FIELDS(PartyInviteData, invite_id, inviter)
};

}  // namespace Harlo::Quindle::Lobby
