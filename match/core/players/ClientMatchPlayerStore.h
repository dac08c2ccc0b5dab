#pragma once
// A plain copy of the match's players as they were when the fight started: team, whether on
// the local player's team, name and character name. Later code walks it without touching the
// player entities, which may be gone by then. Static, client side; main thread only.
#include <memory>
#include <string>
#include <vector>

namespace Ruvo::Match {

class IPlayer;

class ClientMatchPlayerStore {
public:
    struct CachedPlayerData {
        int TeamId = 0;
        bool IsMyTeam = false;
        std::string PlayerName;
        std::string RuvanName;
    };

    // One record per player of the running match manager, in its list order, compared with its
    // local player's team.
    static void CacheAll();
    // The same from a list and a local player (none: nobody is on its team).
    static void CacheAll(const std::vector<IPlayer*>& players, const IPlayer* localPlayer);
    // Copies of the records as they were when the walk began; empty before the first caching.
    static std::vector<CachedPlayerData> IterateAll();

    static void ResetForTesting() { _players.reset(); }

private:
    static inline std::shared_ptr<const std::vector<CachedPlayerData>> _players;
};

}  // namespace Ruvo::Match
