#pragma once
// The one persistent listener of the party's backend events: it queues received invitations
// and, once the start-up chain has completed, asks the player about them one at a time (the
// invite pop-up; during the tutorial a pop-up or, in a tutorial match, a banner, both of which
// decline). It shows this player's character to a member who joins and clears the ready flags
// when the party is gone. Client only: on the dedicated server, or as a second copy, it
// destroys its own object.
#include <deque>

#include "backend/listeners/IQuindlePartyEventHandler.h"
#include "backend/lobby/party/PartyEvents.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"

namespace Ruvo::Lobby::Party {

class PartyEventListener : public Engine::Component, public Harlo::Quindle::Lobby::IQuindlePartyEventHandler {
public:
    using InviteEvent = Harlo::Quindle::Lobby::PartyInviteReceivedLobbyEvent;

    static PartyEventListener* Instance() { return _instance; }
    // A persistent object with a listener, unless one is live.
    static PartyEventListener* CreatePersistent();

    void Start() override;
    void OnDestroy() override;

    void OnPartyInviteDeclined(const Harlo::Quindle::Lobby::PartyInviteDeclinedLobbyEvent&) override {}
    void OnPartyInviteReceived(const InviteEvent& evt) override;
    void OnPartyMemberJoined(const Harlo::Quindle::Lobby::PartyMemberJoinedLobbyEvent& evt) override;
    void OnPartyMemberLeft(const Harlo::Quindle::Lobby::PartyMemberLeftLobbyEvent& evt) override;
    void OnPartyInviteAccepted(const Harlo::Quindle::Lobby::AcceptPartyInviteLobbyResponse&) override {}

    // Accepts or declines the invitation with its reaction; resolves when that has finished,
    // whether it succeeded or not.
    Engine::Promise<void> HandlePendingInviteFromPopup(const InviteEvent& evt, bool didAccept);
    size_t QueuedInviteCount() const { return _inviteQueue.size(); }

    static void ResetForNewRuntime() {
        _instance = nullptr;
        _made = {};
    }

private:
    Engine::Routine MainLoop();
    Engine::Promise<void> HandleNextInvite();
    Engine::Promise<void> Accept(const InviteEvent& evt);
    Engine::Promise<void> Decline(const InviteEvent& evt);

    static inline PartyEventListener* _instance = nullptr;
    // The one CreatePersistent made, until it has started (or gone).
    static inline Engine::Handle<PartyEventListener> _made;
    std::deque<InviteEvent> _inviteQueue;
};

}  // namespace Ruvo::Lobby::Party
