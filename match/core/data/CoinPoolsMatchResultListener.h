#pragma once
// Keeps the per-match-type coin pools in step with the match results: each "match_results"
// lowers its match type's pool by the coins earned, never below 0. The coin-pool resolver makes
// one and keeps it registered for the whole process.
#include "backend/listeners/IQuindleMessageHandler.h"
#include "match/core/data/ClientMatchResults.h"

namespace Ruvo::Match {

class CoinPoolsMatchResultListener
    : public Harlo::Quindle::Lobby::IQuindleMessageHandler<ClientMatchResultsGenericMessage> {
public:
    void OnQuindleMessage(const ClientMatchResultsGenericMessage& message) override;
};

}  // namespace Ruvo::Match
