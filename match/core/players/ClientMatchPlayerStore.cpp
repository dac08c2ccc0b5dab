/*
 * Holds a static snapshot of plain player records for code that runs after the entities are gone.
 * CacheAll builds a complete new list and then swaps it in, while IterateAll returns a copy of the
 * current one, so a later caching does not change a walk already begun.
 */
#include "match/core/players/ClientMatchPlayerStore.h"

#include "contracts/players/IPlayer.h"
#include "engine/core/Runtime.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/core/players/PlayerEntitiesManager.h"

namespace Ruvo::Match {

namespace {
// The variable exists for its initialiser, which registers the reset handler during static
// initialisation.
[[maybe_unused]] const bool g_resetRegisteredClientMatchPlayerStore = [] {
    Engine::Runtime::AddResetHandler("ClientMatchPlayerStore", [] { ClientMatchPlayerStore::ResetForTesting(); });
    return true;
}();

// The character id stands in for the name when the game data or its entry is missing.
std::string RuvanName(const IPlayer& player) {
    if (auto* data = ::Ruvo::Data::GameData::Instance())
        if (auto ruvan = data->GetRuvanById(player.RuvanId())) return ruvan->DisplayName();
    return player.RuvanId();
}
}  // namespace

void ClientMatchPlayerStore::CacheAll() {
    auto* manager = dynamic_cast<MatchManager*>(MatchService::Manager());
    // Without a manager or registry an empty list is stored, replacing the records of an earlier
    // match.
    if (!manager || !manager->PlayerEntitiesManager()) {
        CacheAll({}, nullptr);
        return;
    }
    CacheAll(manager->PlayerEntitiesManager()->Players(), manager->PlayerEntitiesManager()->LocalPlayer());
}

void ClientMatchPlayerStore::CacheAll(const std::vector<IPlayer*>& players, const IPlayer* localPlayer) {
    auto records = std::make_shared<std::vector<CachedPlayerData>>();
    records->reserve(players.size());
    for (const IPlayer* p : players) {
        // Null entries are skipped, so a record's index can differ from the player's index in the
        // list.
        if (!p) continue;
        records->push_back({p->TeamId(), localPlayer && p->TeamId() == localPlayer->TeamId(), p->PlayerName(),
                            RuvanName(*p)});
    }
    _players = std::move(records);
}

std::vector<ClientMatchPlayerStore::CachedPlayerData> ClientMatchPlayerStore::IterateAll() {
    const auto taken = _players;
    return taken ? *taken : std::vector<CachedPlayerData>{};
}

}  // namespace Ruvo::Match
