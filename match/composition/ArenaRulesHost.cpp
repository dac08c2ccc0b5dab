// The arena's rules that read the running match's players: a locked door takes a key from the
// first player at it that carries one, the surface count of the lone-player teleport reads the
// surfaces the living players stand on, and the arena's messages name the match type.
#include <string>
#include <vector>

#include "contracts/players/IBotPlayer.h"
#include "engine/physics/Collider.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaDoor.h"
#include "match/composition/CompositionAccess.h"
#include "match/core/MatchManager.h"
#include "match/core/data/MatchTypeData.h"
#include "match/players/Player.h"
#include "match/players/PlayerPickupsManager.h"

namespace Ruvo::Match::Composition {

void InstallArenaRules() {
    // Non-player characters carry keys to drop, never to open doors with.
    ArenaDoor::TryTakeKeyFromPlayer = [](Engine::Physics::Collider& collider) {
        Player* player = collider.GetGameObject().GetComponent<Player>();
        if (!player || player->IsNPC()) return false;
        PlayerPickupsManager* pickups = player->PickupsManager();
        if (!pickups || !pickups->HasKeys()) return false;
        pickups->AuthorityRemoveKey();
        return true;
    };
    ::Arena::LivingPlayerSurfaces = [] {
        std::vector<uint32_t> surfaces;
        for (IBotPlayer* player : BotPlayers())
            if (player->IsAlive()) surfaces.push_back(player->AuthorityCurrentSurfaceArea());
        return surfaces;
    };
    ::Arena::CurrentMatchTypeName = [] {
        MatchManager* manager = Manager();
        const auto* type = manager ? manager->MatchTypeData() : nullptr;
        return type ? type->ID() : std::string();
    };
}

}  // namespace Ruvo::Match::Composition
