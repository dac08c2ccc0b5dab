#pragma once
// Told through ListenerUtils by the party events and the accept reply, after the party store
// has changed.
namespace Harlo::Quindle::Lobby {

class PartyInviteDeclinedLobbyEvent;
class PartyInviteReceivedLobbyEvent;
class PartyMemberJoinedLobbyEvent;
class PartyMemberLeftLobbyEvent;
struct AcceptPartyInviteLobbyResponse;

class IQuindlePartyEventHandler {
public:
    virtual ~IQuindlePartyEventHandler() = default;
    virtual void OnPartyInviteDeclined(const PartyInviteDeclinedLobbyEvent& evt) = 0;
    virtual void OnPartyInviteReceived(const PartyInviteReceivedLobbyEvent& evt) = 0;
    virtual void OnPartyMemberJoined(const PartyMemberJoinedLobbyEvent& evt) = 0;
    virtual void OnPartyMemberLeft(const PartyMemberLeftLobbyEvent& evt) = 0;
    virtual void OnPartyInviteAccepted(const AcceptPartyInviteLobbyResponse& evt) = 0;
};

}  // namespace Harlo::Quindle::Lobby
