#pragma once
// The phone's single receiver of the backend's match notifications: remembers the key of the
// match the player was sent to and the results pushed when it is over, and tells the running
// match when they arrive or when the backend finishes the match. The client services make one
// for the whole run and register it with the listener registry.
//
// Results act on the running match only when they can be this match's: once the match has
// ended on this client or the local player is dead. Otherwise (a late "match_results" of the
// previous match reaching a living player of the new one) they are stored and logged, and the
// player plays on.
#include <optional>
#include <string>

#include "backend/listeners/IQuindleMatchHandler.h"
#include "backend/listeners/IQuindleMessageHandler.h"
#include "match/core/data/ClientMatchResults.h"

namespace Ruvo::Match {

class MatchResultListener : public Harlo::Quindle::Lobby::IQuindleMessageHandler<ClientMatchResultsGenericMessage>,
                            public Harlo::Quindle::Lobby::IQuindleMatchHandler {
public:
    static constexpr const char* NoServersReason = "No servers available";

    std::optional<ClientMatchResultsResponse> LastMatchResultsResponse;
    std::string LastMatchKey;

    void OnQuindleMessage(const ClientMatchResultsGenericMessage& message) override;

    void OnMatchSearchStart(const std::string&) override {}
    void OnMatchSearchAborted(const std::string&) override {}
    void OnMatchSearchFailed(Harlo::Quindle::Lobby::QuindleResponseStatus) override {}
    void OnMatchPlayerJoined(const Harlo::Quindle::Lobby::PlayerJoinedEvent&) override {}
    void OnMatchPlayerLeft(const Harlo::Quindle::Lobby::PlayerLeftEvent&) override {}
    void OnMatchPlayerReady(const Harlo::Quindle::Lobby::PlayerReadyEvent&) override {}
    void OnMatchAborted() override {}
    void OnQuindleMatchStartRequested(const Harlo::Quindle::Lobby::MatchPendingData&) override {}
    void OnQuindleMatchStarted(const Harlo::Quindle::Lobby::MatchStartedEvent& evt) override;
    void OnQuindleMatchFinished(const Harlo::Quindle::Lobby::MatchFinishedEvent& evt) override;
    void CustomMatchStartFailed(Harlo::Quindle::Lobby::QuindleResponseStatus) override {}
};

}  // namespace Ruvo::Match
