/*
 * Applies the lobby's replies to the client's party and friend state. Each OnResponse uses the
 * request's own fields, where needed, to find the invite or friend concerned. Accepting fills the
 * party store and then tells the listeners, while declining and leaving change the store alone.
 */
#include "backend/lobby/party/PartyRequests.h"

#include "backend/listeners/IQuindlePartyEventHandler.h"
#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/FriendEvents.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "backend/utils/ListenerUtils.h"

namespace Harlo::Quindle::Lobby {

using Friends::QuindleFriends;

void InviteToPartyRequest::OnResponse(InviteToPartyLobbyResponse& response) {
    if (response.status != QuindleResponseStatus::STATUS_TARGET_NOT_CONNECTED) return;
    if (!QuindleFriends::HasFriend(recipient_id)) return;
    if (QuindleFriends::GetItem(recipient_id).status == FriendStatus::Offline) return;
    FriendStatusChangedEvent offline(FriendStatus::Offline, recipient_id);
    offline.Handle();
}

void AcceptPartyInviteRequest::OnResponse(AcceptPartyInviteLobbyResponse& response) {
    // Done before the status check, so a refused accept uses up the invite as well.
    QuindlePartyStore::RemoveInvite(invite_id);
    if (!response.IsSuccess()) return;
    if (response.members)
        for (const auto& member : *response.members) QuindlePartyStore::AddMember(member);
    // Set after the members, because AddMember clears the leader id when it replaces the leader's
    // entry.
    QuindlePartyStore::SetPartyLeader(response.leader_id);
    Utils::ListenerUtils::ExecuteListener<IQuindlePartyEventHandler>(
        [&](IQuindlePartyEventHandler& h) { h.OnPartyInviteAccepted(response); });
}

void DeclinePartyInviteRequest::OnResponse(BaseQuindleLobbyResponse&) { QuindlePartyStore::RemoveInvite(invite_id); }

// The status is not consulted: any reply empties the local party.
void LeavePartyRequest::OnResponse(LeavePartyLobbyResponse&) { QuindlePartyStore::ClearParty(); }

}  // namespace Harlo::Quindle::Lobby
