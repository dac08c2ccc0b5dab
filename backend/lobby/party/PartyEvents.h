#pragma once
// The party's lobby events: each changes the party store, then tells the
// IQuindlePartyEventHandler listeners (events that do not fit the stored party are logged and
// tell nobody).
#include <optional>
#include <string>

#include "backend/lobby/BaseQuindleLobbyEvent.h"
#include "backend/lobby/party/PartyMemberData.h"

namespace Harlo::Quindle::Lobby {

class PartyMemberJoinedLobbyEvent : public BaseQuindleLobbyEvent {
public:
    PartyMemberJoinedLobbyEvent() : BaseQuindleLobbyEvent("player_joined_party") {}
    PartyMemberData member;
    bool set_as_leader = false;
    void Handle() override;
    QUINDLE_FIELDS(PartyMemberJoinedLobbyEvent, member, set_as_leader)
};

class PartyMemberLeftLobbyEvent : public BaseQuindleLobbyEvent {
public:
    PartyMemberLeftLobbyEvent() : BaseQuindleLobbyEvent("player_left_party") {}
    std::optional<std::string> member_id;
    std::optional<std::string> new_leader_id;
    // The stored data of the leaving member, kept for the listeners (not part of the payload).
    PartyMemberData MemberData;
    void Handle() override;
    QUINDLE_FIELDS(PartyMemberLeftLobbyEvent, member_id, new_leader_id)
};

class PartyInviteReceivedLobbyEvent : public BaseQuindleLobbyEvent {
public:
    PartyInviteReceivedLobbyEvent() : BaseQuindleLobbyEvent("party_invite") {}
    std::optional<std::string> invite_id;
    PartyMemberData inviter_data;
    void Handle() override;
    QUINDLE_FIELDS(PartyInviteReceivedLobbyEvent, invite_id, inviter_data)
};

class PartyInviteDeclinedLobbyEvent : public BaseQuindleLobbyEvent {
public:
    PartyInviteDeclinedLobbyEvent() : BaseQuindleLobbyEvent("party_invite_declined") {}
    PartyMemberData member;
    void Handle() override;
    QUINDLE_FIELDS(PartyInviteDeclinedLobbyEvent, member)
};

}  // namespace Harlo::Quindle::Lobby
