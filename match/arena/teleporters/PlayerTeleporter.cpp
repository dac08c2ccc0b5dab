/*
 * Rates a teleport pad as a goal for a bot, from the bot's own genome, the pad's enabled flag and
 * the storm.
 */
#include "match/arena/teleporters/PlayerTeleporter.h"

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "match/arena/Storm.h"

namespace Ruvo::Match {

float PlayerTeleporter::GetAIWeight(IBotPlayer& searcher, bool /*isFriendly*/, bool forceSameSurfaceLayer) {
    if (forceSameSurfaceLayer && searcher.AuthorityCurrentSurfaceArea() != _authoritySurfaceLayerMask) return 0.0f;
    if (!_enabled) return 0.0f;
    const IBotBrain* brain = searcher.BotBrainActivator() ? searcher.BotBrainActivator()->BotBrain() : nullptr;
    if (!brain) return 0.0f;
    const auto& genom = brain->Genom().Teleporter;
    // Zero or negative weights return before the storm bonus, so a genome that shuns pads still
    // does in the storm.
    if (genom.Weight <= 0.0f) return genom.Weight;
    return Storm::IsPositionInStorm(searcher.Position(), 0.0f) ? genom.Weight + genom.WeightBonusWhenInStorm : genom.Weight;
}

}  // namespace Ruvo::Match
