#pragma once
// Registers the match's token classes each time a network layer begins to start, on
// the server and on clients, before any connection or entity exists. The order
// fixes the class ids 1 to 5; registering again keeps them.
#include "engine/netcode/TokenRegistry.h"
#include "match/net/schema/GlobalEventListener.h"

namespace Ruvo::Match::Net {

class NetworkTokenRegistrer : public GlobalEventListener {
public:
    void StartBegin(Engine::Net::NetworkLayer& layer) override { RegisterTokens(layer.Tokens()); }

    // PlayerConnectionToken 1, PickupToken 2, DestructiblesIdsToken 3,
    // MatchTeamDataConnectionToken 4, PickupPositionsToken 5.
    static void RegisterTokens(Engine::Net::TokenRegistry& tokens);
};

}  // namespace Ruvo::Match::Net
