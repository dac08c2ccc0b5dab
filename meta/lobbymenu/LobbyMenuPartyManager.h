#pragma once
// The party beside the player's own character on the lobby: up to two other members on
// stands with leader and ready marks, the add-teammate and leave buttons, and the party's
// side of the play button (a member's ready toggle, the leader's start once all are ready,
// the leader's match type told to the members). Lives on the lobby screen's object.
#include <vector>

#include "backend/listeners/IQuindleMessageHandler.h"
#include "backend/listeners/IQuindlePartyEventHandler.h"
#include "backend/lobby/party/PartyEvents.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "meta/account/LobbyRuvanDisplayer.h"
#include "meta/account/RuvoAccount.h"
#include "meta/lobby/party/PartyMessages.h"

namespace Ruvo::Lobby {

class LobbyMenuManager;

class LobbyMenuPartyManager : public Engine::Component,
                              public Harlo::Quindle::Lobby::IQuindlePartyEventHandler,
                              public Harlo::Quindle::Lobby::IQuindleMessageHandler<Party::PlayerUnreadyPartyMessage>,
                              public Harlo::Quindle::Lobby::IQuindleMessageHandler<Party::PlayerReadyPartyMessage> {
public:
    std::vector<Engine::Handle<Account::LobbyRuvanDisplayer>> _partyMemberRuvanDisplayers;
    // 0: the left add button (empty panel), 1: the right one (beside one member).
    std::vector<Engine::Handle<Engine::UI::Button>> _addTeammateButtons;
    Engine::Handle<Engine::GameObject> _leavePartyBtn;
    std::vector<Engine::Handle<Engine::GameObject>> _teamLeaderIcons;
    std::vector<Engine::Handle<Engine::GameObject>> _teamReadyIcons;
    Engine::Handle<Engine::UI::CanvasGroup> _buttonsCanvasGroup;

    Engine::CallbackList<> OnPartyMatchStarted;
    Engine::CallbackList<> OnPartyModified;
    Engine::CallbackList<> OnAddTeammateClicked;

    void Awake() override;
    void Start() override;
    void OnDestroy() override { Deactivate(); }
    void Update() override;

    void Activate();
    void Deactivate();
    bool IsActive() const { return _active; }
    void HandleInstantMatchClicked();
    void FadeButtons();
    void LeavePartyButtonCallback();
    void RefreshPanel();

    Account::RuvoAccount Account() const;
    bool AmIPartyLeader() const;

    void OnPartyInviteDeclined(const Harlo::Quindle::Lobby::PartyInviteDeclinedLobbyEvent&) override {}
    void OnPartyInviteReceived(const Harlo::Quindle::Lobby::PartyInviteReceivedLobbyEvent&) override {}
    void OnPartyMemberJoined(const Harlo::Quindle::Lobby::PartyMemberJoinedLobbyEvent& evt) override;
    void OnPartyMemberLeft(const Harlo::Quindle::Lobby::PartyMemberLeftLobbyEvent& evt) override;
    void OnPartyInviteAccepted(const Harlo::Quindle::Lobby::AcceptPartyInviteLobbyResponse&) override {}
    void OnQuindleMessage(const Party::PlayerUnreadyPartyMessage&) override { RefreshPanel(); }
    void OnQuindleMessage(const Party::PlayerReadyPartyMessage&) override { RefreshPanel(); }

private:
    void OnMatchTypeSelected();
    void AnnounceMatchType();
    void OnPartyMatchTypeUpdated();
    void OnLeaderStarted();
    void PlayMatchStartAnimation();
    std::string OwnPublicId() const;

    Engine::Handle<LobbyMenuManager> _menu;
    bool _active = false;
    float _fadeLeft = 0.0f;
    Engine::CallbackId _ruvanUpdatedId{}, _matchTypeUpdatedId{}, _leaderStartedId{}, _matchTypeSelectedId{};
    std::vector<Engine::UI::ListenerId> _addButtonIds;
};

}  // namespace Ruvo::Lobby
