#pragma once
// The party's game messages between members (generic lobby messages on the "party" channel):
// which character each member shows, the leader's match type, ready states, the leader's match
// start and cancel, play-again and leaving the score screen. Each runs its post-send hook on
// the sender once the lobby accepted it and its receive on every other member; the lobby fills
// channel and sender_public_id from the sender's session. Ids and data from other players are
// data: the leader's orders are obeyed only from the party leader. Client only, main thread.
#include <memory>
#include <string>

#include "backend/lobby/BaseQuindleGenericMessage.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/messages/PartyMessages.h"
#include "engine/core/Promise.h"

namespace Ruvo::Lobby::Party {

class LeaderCancelledMatchLobbyMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    std::string GetName() const override { return "leader_cancelled_match"; }
    void OnReceive() override;
    static auto QuindleJsonFields() { return BaseQuindleGenericMessage::QuindleJsonFields(); }
};

class LeaderStartedMatchLobbyMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    // How long after the leader's start a member follows into the match (game time).
    static constexpr float FollowDelay = 3.0f;
    std::string GetName() const override { return "leader_started_match"; }
    void PostSend() override;
    void OnReceive() override;
    static auto QuindleJsonFields() { return BaseQuindleGenericMessage::QuindleJsonFields(); }
};

class MatchTypeChangedPartyMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    std::string data;
    const std::string& MatchTypeId() const { return data; }
    std::string GetName() const override { return "match_type_changed"; }
    void OnReceive() override;
    QUINDLE_FIELDS_DERIVED(MatchTypeChangedPartyMessage, BaseQuindleGenericMessage, data)
};

class RuvanChangedPartyMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    std::string data;
    const std::string& RuvanOrSkinId() const { return data; }
    std::string GetName() const override { return "ruvan_changed"; }
    void OnReceive() override;
    QUINDLE_FIELDS_DERIVED(RuvanChangedPartyMessage, BaseQuindleGenericMessage, data)
};

class PlayerLeftScoreScreenPartyMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    std::string GetName() const override { return "player_left_score_screen"; }
    void PostSend() override;
    void OnReceive() override;
    static auto QuindleJsonFields() { return BaseQuindleGenericMessage::QuindleJsonFields(); }
};

class PlayerReadyPartyMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    std::string GetName() const override { return "player_ready"; }
    void PostSend() override;
    void OnReceive() override;
    static auto QuindleJsonFields() { return BaseQuindleGenericMessage::QuindleJsonFields(); }

protected:
    // The receive's steps; false when the sender is not in the backend party.
    bool ReceiveReady();
};

class PlayerUnreadyPartyMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    std::string GetName() const override { return "player_unready"; }
    void PostSend() override;
    void OnReceive() override;
    static auto QuindleJsonFields() { return BaseQuindleGenericMessage::QuindleJsonFields(); }
};

// Ready to play again: the sender and every receiver run the play-again countdown. One
// countdown at a time: while one runs, the message only marks its sender ready.
class PlayerReadyToPlayAgainPartyMessage : public PlayerReadyPartyMessage {
public:
    static constexpr float CountdownSeconds = 10.0f;
    static inline bool IsCountdownActive = false;
    std::string GetName() const override { return "player_ready_play_again"; }
    void PostSend() override;
    void OnReceive() override;
    static auto QuindleJsonFields() { return BaseQuindleGenericMessage::QuindleJsonFields(); }

    // Starts the countdown on the hidden runner unless one runs.
    static void StartCountdownIfIdle();
};

class PlayerWantsToStartPartyMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    std::string GetName() const override { return "wants_start"; }
    void OnReceive() override;
    static auto QuindleJsonFields() { return BaseQuindleGenericMessage::QuindleJsonFields(); }
};

// Sends message type M with `data` as "party_message"; its post-send hook runs on success.
template <class M>
Engine::Promise<Harlo::Quindle::Lobby::BaseQuindleLobbyResponse> SendPartyMessage(const std::string& data = {}) {
    return std::make_shared<Harlo::Quindle::Lobby::SendMessageToPartyRequest<M>>(data)->Send();
}

// Registers the nine types with the lobby client (again when already registered).
void RegisterPartyMessages();

}  // namespace Ruvo::Lobby::Party
