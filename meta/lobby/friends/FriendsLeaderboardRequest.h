#pragma once
// The friends leaderboard of the backend's HTTP interface ("/friends_leaderboard"): the stars
// of the player's accepted friends, best first. The body carries only the account id and the
// session key of every authenticated request.
#include <string>
#include <vector>

#include "backend/http/BaseRequest.h"
#include "backend/http/BaseResponse.h"

namespace Ruvo::Lobby::Leaderboards {

struct LeaderboardItemData {
    std::string id;  // public id
    int32_t score = 0;
    QUINDLE_FIELDS(LeaderboardItemData, id, score)
};

class FriendsLeaderboardRequest : public Harlo::Quindle::Core::BaseAuthenticatedRequest {
public:
    std::string GetUrl() const override { return "/friends_leaderboard"; }
    QUINDLE_REQUEST_NO_FIELDS(FriendsLeaderboardRequest, Harlo::Quindle::Core::BaseAuthenticatedRequest)
};

class FriendsLeaderboardResponse : public Harlo::Quindle::Core::BaseResponse {
public:
    std::vector<LeaderboardItemData> items;
    QUINDLE_RESPONSE_FIELDS(FriendsLeaderboardResponse, Harlo::Quindle::Core::BaseResponse, items)
};

}  // namespace Ruvo::Lobby::Leaderboards
