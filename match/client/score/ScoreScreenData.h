#pragma once
// The match numbers the results flow hands to the score screen, and the HTTP fallback that
// asks the backend for a match's results when they were not pushed.
#include <cstdint>
#include <memory>
#include <string>

#include "backend/http/BaseRequest.h"

namespace Ruvo::Data {
class RuvanData;
}

namespace Ruvo::Match::Score {

struct ScoreScreenData {
    int PlayerXPBeforeMatch = 0;
    int PlayerXPReward = 0;
    int PlayerXPFromKillsReward = 0;
    int PlayerRuvoCoinsReward = 0;
    int DiamondsCollected = 0;
    int DiamondsFromKills = 0;
    int DiamondsFromRank = 0;
    int PlayerRank = 0;
    std::shared_ptr<Ruvo::Data::RuvanData> CurrentRuvanData;
    int PlayerBoxTokensAfter = 0;
    int PlayerBoxesAfter = 0;
    bool HadMatchPass = false;
    int Kills = 0;

    // The three diamond counts, saturating at the 32-bit bounds.
    int TotalDiamonds() const;
};

// POST "/get_match_results" {id, auth, match_key}; the authenticated endpoint fills id and auth.
class MatchResultsRequest : public Harlo::Quindle::Core::BaseAuthenticatedRequest {
public:
    std::string match_key;
    std::string GetUrl() const override { return "/get_match_results"; }
    QUINDLE_REQUEST_FIELDS(MatchResultsRequest, Harlo::Quindle::Core::BaseAuthenticatedRequest, match_key)
};

// a + b + c without overflow: clamped to the 32-bit bounds.
int32_t SaturatingSum(int64_t a, int64_t b, int64_t c = 0);

}  // namespace Ruvo::Match::Score
