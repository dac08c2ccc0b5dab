#include "match/composition/MatchComposition.h"

#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "contracts/match/IMatchManagerPlayers.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/ArenaInstall.h"
#include "match/bots/BotHooksInstall.h"
#include "match/composition/ArenaHostsInstall.h"
#include "match/composition/ArenaResourceScenes.h"
#include "match/composition/BotsMatchView.h"
#include "match/composition/CompositionAccess.h"
#include "match/composition/PlayersMatchView.h"
#include "match/core/MatchManager.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/players/Player.h"
#include "match/players/PlayerEntity.h"
#include "match/players/PlayersInstall.h"

namespace Ruvo::Match {

namespace {
bool& InstalledFlag() {
    static bool installed = false;
    return installed;
}
}  // namespace

bool MatchComposition::Installed() { return InstalledFlag(); }

void MatchComposition::Install() {
    // The arena's templates and scenes again where the scene registrations were cleared since
    // (ArenaInstall is idempotent itself); every hook once per process.
    ArenaInstall::Install();
    if (InstalledFlag()) return;
    InstalledFlag() = true;
    Bots::InstallBotHooks();
    PlayersInstall::Install();
    PlayerEntitiesManager::PlayerOfEntity = [](Engine::Net::NetEntity& entity) -> IPlayer* {
        return PlayerEntity::FromEntity(entity);
    };
    Networking::MatchNetworkService::OnLayerMade = [](Engine::Net::NetworkLayer& layer) {
        PlayerEntity::InstallEntitySetup(layer);
    };
    Composition::InstallArenaHosts();
    ArenaHosts::MatchSeed = [] { return Composition::MatchSeed(); };
    ArenaHosts::ArenaPlayer = [](Player* player) -> IBotPlayer* { return player; };
    ArenaHosts::ArenaPlayerOfMatchPlayer = [](IPlayer* player) { return Composition::AsBotPlayer(player); };
    ArenaHosts::CurrentMatchTypeId = [] {
        MatchManager* manager = MatchManager::Current();
        const auto* type = manager ? manager->MatchTypeData() : nullptr;
        return type ? type->ID() : std::string();
    };
    InstallArenaSkinQuery();
    ::Ruvo::Data::MatchTypeData::SetArenaResourceScenes(&ArenaResourceScenes::Shared());
    MatchForBotsHooks::Current = [] { return BotsMatchView::Current(); };
    MatchPlayersHooks::Current = [] { return PlayersMatchView::Current(); };
    Engine::Log::Info("Match: Composition: installed");
}

}  // namespace Ruvo::Match
