/*
 * Registers the match's token classes under fixed names; ids follow the call order, so a new class
 * belongs after the last one, or the ids behind it shift.
 */
#include "match/net/schema/NetworkTokenRegistrer.h"

#include "match/net/schema/ProtocolTokens.h"

namespace Ruvo::Match::Net {

void NetworkTokenRegistrer::RegisterTokens(Engine::Net::TokenRegistry& tokens) {
    tokens.Register<PlayerConnectionToken>("PlayerConnectionToken");
    tokens.Register<PickupToken>("PickupToken");
    tokens.Register<DestructiblesIdsToken>("DestructiblesIdsToken");
    tokens.Register<Ruvo::Data::MatchTeamDataConnectionToken>("MatchTeamDataConnectionToken");
    tokens.Register<PickupPositionsToken>("PickupPositionsToken");
}

}  // namespace Ruvo::Match::Net
