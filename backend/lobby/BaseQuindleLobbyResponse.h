#pragma once
// The shapes most lobby replies share: a status and the backend's reason; and the player
// record of the ready reply. Decoded with the socket rules (letter case ignored; an absent
// key keeps the constructed value, so a reply without a status reads as success).
#include <optional>
#include <string>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/QuindleResponseStatus.h"

namespace Harlo::Quindle::Lobby {

struct BaseQuindleLobbyResponse {
    QuindleResponseStatus status = QuindleResponseStatus::STATUS_SUCCESS;
    std::optional<std::string> reason;

    bool IsSuccess() const { return status == QuindleResponseStatus::STATUS_SUCCESS; }

    QUINDLE_FIELDS(BaseQuindleLobbyResponse, status, reason)
};

struct MatchPlayerData {
    std::optional<std::string> id;
    std::optional<std::string> name;
    bool is_ready = false;
    bool is_owner = false;
    int team_id = 0;

    QUINDLE_FIELDS(MatchPlayerData, id, name, is_ready, is_owner, team_id)
};

// Not derived from BaseQuindleLobbyResponse.
struct BasePlayerResponse {
    MatchPlayerData player;

    QUINDLE_FIELDS(BasePlayerResponse, player)
};

}  // namespace Harlo::Quindle::Lobby
