#pragma once
// The match-making operations the sample lobby console runs on the lobby client (built in
// backend/lobby/ on top of this), each settled by the lobby's reply.
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "engine/core/Promise.h"

namespace Harlo::Quindle::Simple {

// One listed public match.
struct MatchInfo {
    std::optional<std::string> id;
    std::optional<std::string> name;
    QUINDLE_FIELDS(MatchInfo, id, name)
};

class IQuindleConsoleLobby {
public:
    virtual ~IQuindleConsoleLobby() = default;
    // "matchmake" with no arguments (match type "default").
    virtual Engine::Promise<void> MatchMake() = 0;
    // True when the search was aborted.
    virtual Engine::Promise<bool> TryAbortMatchMake() = 0;
    virtual Engine::Promise<std::vector<MatchInfo>> ListPublicMatches(int page) = 0;
    // The room's players.
    virtual Engine::Promise<std::vector<Lobby::MatchPlayerData>> CreatePublicMatch(const std::string& name,
                                                                                   const std::string& pass) = 0;
    virtual Engine::Promise<std::vector<Lobby::MatchPlayerData>> JoinPublicMatch(const std::string& matchId) = 0;
    // The player's own entry.
    virtual Engine::Promise<Lobby::MatchPlayerData> RequestReadyState() = 0;
    virtual Engine::Promise<void> LeavePublicMatch() = 0;
};

}  // namespace Harlo::Quindle::Simple
