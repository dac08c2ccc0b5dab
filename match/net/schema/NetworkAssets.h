#pragma once
// The schema's names as text: one holder per state, command part and event, whose
// text form is the asset's name and which holds one constant per property, equal
// to the property's name (NetworkAssets::Player::HP is "HP"). Generated from the
// same tables as the types.
#include <string>

#include "match/net/schema/PlayerMovementCommand.h"
#include "match/net/schema/ReplicatedStates.h"
#include "match/net/schema/SchemaEvents.h"

namespace Ruvo::Match::Net {

struct NetworkAssets {
#define RUVO_NET_X_STATE_ASSET(Class, Holder, List) RUVO_NET_ASSET(Holder, Class, List)
    RUVO_NET_ALL_STATES(RUVO_NET_X_STATE_ASSET)
#undef RUVO_NET_X_STATE_ASSET
#define RUVO_NET_X_EVENT_ASSET(Class, List) RUVO_NET_ASSET(Class, Class, List)
    RUVO_NET_ALL_EVENTS(RUVO_NET_X_EVENT_ASSET)
#undef RUVO_NET_X_EVENT_ASSET
    struct PlayerMovementCommand {
        static constexpr const char* Asset = ::Ruvo::Match::Net::PlayerMovementCommand::AssetName;
        static std::string ToString() { return Asset; }
        RUVO_NET_ASSET(Input, PlayerMovementCommandInput, RUVO_PLAYER_MOVEMENT_COMMAND_INPUT)
        RUVO_NET_ASSET(Result, PlayerMovementCommandResult, RUVO_PLAYER_MOVEMENT_COMMAND_RESULT)
        RUVO_NET_ASSET(LocalResult, PlayerMovementCommandLocalResult, RUVO_PLAYER_MOVEMENT_COMMAND_RESULT)
    };

    // "{0}.{1}" and "{0}.{1}.{2}".
    static std::string Combine(const std::string& asset1, const std::string& asset2) { return asset1 + "." + asset2; }
    static std::string Combine(const std::string& asset1, const std::string& asset2, const std::string& asset3) {
        return asset1 + "." + asset2 + "." + asset3;
    }
};

}  // namespace Ruvo::Match::Net
