/*
 * Defines the messages for inviting a player, accepting or declining an invitation and leaving the
 * party. Each request ties a message name and its payload fields to the response type that its
 * OnResponse receives. Declining needs nothing beyond the base response and uses it directly.
 */
#pragma once
// The party's lobby requests. Each reply changes the party store (QuindlePartyStore) before
// the caller's own continuation runs; a request that fails without a reply changes nothing.
#include <optional>
#include <string>
#include <vector>

#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"
#include "backend/lobby/party/PartyMemberData.h"

namespace Harlo::Quindle::Lobby {

// Declares no field itself; reason is inherited and only named in the field list.
struct InviteToPartyLobbyResponse : BaseQuindleLobbyResponse {
    QUINDLE_FIELDS_DERIVED(InviteToPartyLobbyResponse, BaseQuindleLobbyResponse, reason)
};

class InviteToPartyRequest : public QuindleLobbyRequestOf<InviteToPartyRequest, InviteToPartyLobbyResponse> {
public:
    explicit InviteToPartyRequest(std::string recipientId = {})
        : QuindleLobbyRequestOf("party_invite"), recipient_id(std::move(recipientId)) {}
    // Sent as payload and read again in OnResponse to find the friend, so it must stay unchanged
    // until the reply arrives.
    std::string recipient_id;
    // 414 for a friend shown online: the friend turns Offline.
    void OnResponse(InviteToPartyLobbyResponse& response) override;
    QUINDLE_FIELDS(InviteToPartyRequest, recipient_id)
};

struct AcceptPartyInviteLobbyResponse : BaseQuindleLobbyResponse {
    // Added to the store in the order given, which becomes the order of its member list. An absent
    // list adds nobody.
    std::optional<std::vector<PartyMemberData>> members;
    // Handed to the store even when absent, which leaves the party without a known leader.
    std::optional<std::string> leader_id;
    QUINDLE_FIELDS_DERIVED(AcceptPartyInviteLobbyResponse, BaseQuindleLobbyResponse, members, leader_id)
};

class AcceptPartyInviteRequest
    : public QuindleLobbyRequestOf<AcceptPartyInviteRequest, AcceptPartyInviteLobbyResponse> {
public:
    explicit AcceptPartyInviteRequest(std::string inviteId = {})
        : QuindleLobbyRequestOf("party_invite_accept"), invite_id(std::move(inviteId)) {}
    // Also the key for removing the stored invite on reply. An id that matches no stored invite
    // only logs a warning.
    std::string invite_id;
    void OnResponse(AcceptPartyInviteLobbyResponse& response) override;
    QUINDLE_FIELDS(AcceptPartyInviteRequest, invite_id)
};

class DeclinePartyInviteRequest : public QuindleLobbyRequestOf<DeclinePartyInviteRequest, BaseQuindleLobbyResponse> {
public:
    explicit DeclinePartyInviteRequest(std::string inviteId = {})
        : QuindleLobbyRequestOf("party_invite_decline"), invite_id(std::move(inviteId)) {}
    std::string invite_id;
    // Removes the invite whatever the status says, so a failed decline does not leave it pending.
    void OnResponse(BaseQuindleLobbyResponse& response) override;
    QUINDLE_FIELDS(DeclinePartyInviteRequest, invite_id)
};

struct LeavePartyLobbyResponse : BaseQuindleLobbyResponse {
    QUINDLE_FIELDS_DERIVED(LeavePartyLobbyResponse, BaseQuindleLobbyResponse, reason)
};

class LeavePartyRequest : public QuindleLobbyRequestOf<LeavePartyRequest, LeavePartyLobbyResponse> {
public:
    LeavePartyRequest() : QuindleLobbyRequestOf("leave_party") {}
    void OnResponse(LeavePartyLobbyResponse& response) override;
    // The message name alone makes up the request; there is no payload to fill in.
    QUINDLE_NO_FIELDS(LeavePartyRequest)
};

}  // namespace Harlo::Quindle::Lobby
