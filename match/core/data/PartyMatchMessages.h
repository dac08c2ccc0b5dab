#pragma once
// The party messages of the road into a match (generic lobby messages between members): the
// leader starts or cancels a match for the party, a member is ready to play again.
#include <string>

#include "backend/lobby/BaseQuindleGenericMessage.h"

namespace Ruvo::Match {

class LeaderStartedMatchMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    std::string GetName() const override { return "leader_started_match"; }
    QUINDLE_NO_FIELDS(LeaderStartedMatchMessage)
};

class LeaderCancelledMatchMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    std::string GetName() const override { return "leader_cancelled_match"; }
    QUINDLE_NO_FIELDS(LeaderCancelledMatchMessage)
};

class PlayerReadyPlayAgainMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    std::string GetName() const override { return "player_ready_play_again"; }
    QUINDLE_NO_FIELDS(PlayerReadyPlayAgainMessage)
};

}  // namespace Ruvo::Match
