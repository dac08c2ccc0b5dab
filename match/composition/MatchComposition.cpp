#include "match/composition/MatchComposition.h"

#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/bots/BotHooksInstall.h"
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
    Engine::Log::Info("Match: Composition: installed");
}

}  // namespace Ruvo::Match
