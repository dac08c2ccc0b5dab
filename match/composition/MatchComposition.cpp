#include "match/composition/MatchComposition.h"

#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "contracts/match/IMatchManagerPlayers.h"
#include "contracts/arena/ArenaMatchHooks.h"
#include "foundation/pemrik/GlobalRandom.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/ArenaInstall.h"
#include "match/bots/BotHooksInstall.h"
#include "match/composition/ArenaHostsInstall.h"
#include "match/composition/ArenaResourceScenes.h"
#include "match/composition/ClientColliders.h"
#include "match/composition/BotsMatchView.h"
#include "match/composition/CompositionAccess.h"
#include "match/composition/PlayersMatchView.h"
#include "match/composition/TeamBasesHost.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/NetworkQueries.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/players/Player.h"
#include "match/players/MatchBubbleShieldsManager.h"
#include "match/players/PlayerEntity.h"
#include "match/players/PlayerEventsManager.h"
#include "match/players/PlayersInstall.h"
#include "match/players/PlayersInvincibilityManager.h"
#include "match/players/combat/AttackEventsManager.h"

namespace Ruvo::Match {

namespace {
// The match scene's event managers and the layer they listen to.
struct BoundEventManagers {
    Engine::Net::NetworkLayer* Layer = nullptr;
    Engine::Handle<AttackEventsManager> Attacks;
    Engine::Handle<PlayerEventsManager> Events;
    Engine::Handle<MatchBubbleShieldsManager> Bubbles;
};
BoundEventManagers& SceneEventManagers() {
    static BoundEventManagers bound;
    return bound;
}
}  // namespace

namespace {
bool& InstalledFlag() {
    static bool installed = false;
    return installed;
}
// The arena's instantiation, with the process's general random source seeded first from the
// match's seed on the authority: the arena's spawn shuffles, the crates' drops and every other
// draw of that source then replay for one configuration and seed.
struct SeededAddArena {
    std::function<Engine::Promise<Engine::GameObject*>(int, bool)> inner;
    Engine::Promise<Engine::GameObject*> operator()(int layoutSeed, bool isTournament) const {
        if (MatchService::EnvironmentHasAuthority())
            Pemrik::Utils::GlobalRandom::InitState(static_cast<uint64_t>(static_cast<uint32_t>(Composition::MatchSeed())) ^
                                                   0x9e3779b97f4a7c15ull);
        return inner(layoutSeed, isTournament);
    }
};

void WrapAddArena() {
    if (ArenaMatchHooks::AddArena.target<SeededAddArena>()) return;
    ArenaMatchHooks::AddArena = SeededAddArena{ArenaMatchHooks::AddArena};
}

}  // namespace

bool MatchComposition::Installed() { return InstalledFlag(); }

void MatchComposition::Install() {
    // The arena's templates and scenes again where the scene registrations were cleared since
    // (ArenaInstall is idempotent itself); every hook once per process.
    ArenaInstall::Install();
    WrapAddArena();
    Composition::InstallClientColliders();
    if (InstalledFlag()) return;
    InstalledFlag() = true;
    Bots::InstallBotHooks();
    PlayersInstall::Install();
    InstallNetworkQueries();
    PlayerEntitiesManager::PlayerOfEntity = [](Engine::Net::NetEntity& entity) -> IPlayer* {
        return PlayerEntity::FromEntity(entity);
    };
    Networking::MatchNetworkService::OnLayerMade = [](Engine::Net::NetworkLayer& layer) {
        PlayerEntity::InstallEntitySetup(layer);
    };
    // The match's attack and player event managers (without them no shot creates an attack
    // object and no fire request is heard), its invincibility manager and its bubble shields
    // (the shields of the start, the respawns and the reconnects) live on the match scene's
    // root, bound to the match layer that is up when the scene is made.
    MatchScene::AddSceneComponents = [](Engine::GameObject& root) {
        auto* service = Networking::MatchNetworkService::Instance();
        Engine::Net::NetworkLayer* layer = service ? service->Layer() : nullptr;
        auto* attacks = root.AddComponent<AttackEventsManager>();
        auto* events = root.AddComponent<PlayerEventsManager>();
        attacks->BindLayer(layer);
        events->BindLayer(layer);
        root.AddComponent<PlayersInvincibilityManager>();
        auto* bubbles = root.AddComponent<MatchBubbleShieldsManager>();
        bubbles->BindLayer(layer);
        SceneEventManagers() = {layer, Engine::Handle<AttackEventsManager>(attacks), Engine::Handle<PlayerEventsManager>(events),
                                Engine::Handle<MatchBubbleShieldsManager>(bubbles)};
    };
    // A layer that goes first takes the scene's managers off itself, so they never reach it later.
    Networking::MatchNetworkService::OnLayerGoing = [](Engine::Net::NetworkLayer& layer) {
        BoundEventManagers& bound = SceneEventManagers();
        if (bound.Layer != &layer) return;
        if (AttackEventsManager* attacks = bound.Attacks.Get()) attacks->BindLayer(nullptr);
        if (PlayerEventsManager* events = bound.Events.Get()) events->BindLayer(nullptr);
        if (MatchBubbleShieldsManager* bubbles = bound.Bubbles.Get()) bubbles->BindLayer(nullptr);
        bound = {};
    };
    Composition::InstallArenaHosts();
    Composition::InstallTeamBasesHost();
    Composition::InstallStormSettings();
    Composition::InstallArenaRules();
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
