#pragma once
// What the authority needs from the backend to pay players: here, the coins a killed player
// drops in a solo match, by match type and rank. Main thread only.
#include <map>
#include <optional>
#include <string>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Promise.h"

namespace Ruvo::Match {

class MatchUtils {
public:
    static constexpr const char* ServerCurrencyDropsQuery = "from solo_match_player_currency_drops_when_killed";
    static constexpr const char* LocalPlayCurrencyDropsQuery =
        "from solo_match_player_currency_drops_when_killed_for_local_play";

    // One row of the drop tables.
    struct SoloMatchPlayerCurrencyDropWhenKilledData {
        std::string match_type;
        int rank = 0;
        int regular_match_drop = 0;
        int tournament_drop = 0;
        QUINDLE_FIELDS(SoloMatchPlayerCurrencyDropWhenKilledData, match_type, rank, regular_match_drop, tournament_drop)
    };
    struct CurrencyData {
        int regular_match_currency = 0;
        int tournament_currency = 0;
    };
    using CurrencyDropTable = std::map<std::string, std::map<int, CurrencyData>>;

    // Replaces the drop table by an empty one, then queries it (the server's table over the
    // server link on the dedicated server, the local-play table over the lobby elsewhere) and
    // fills it in reply order. A repeated match type and rank keeps its first row (logged). A
    // failed query or an error reply rejects with a message naming the query.
    static Engine::Promise<void> AuthoritySetSoloMatchPlayerCurrencyDropWhenKilled();
    // Coins to drop: 0 without a loaded table, an entry for the match type or for the rank.
    static int AuthorityGetSoloMatchPlayerCurrencyDropWhenKilled(const std::string& matchType, int rank,
                                                                 bool isTournament);
    static const std::optional<CurrencyDropTable>& CurrencyDropWhenKilledTable() {
        return _soloMatchPlayerCurrencyDropWhenKilledData;
    }

    static void ResetForTesting() { _soloMatchPlayerCurrencyDropWhenKilledData.reset(); }

private:
    static inline std::optional<CurrencyDropTable> _soloMatchPlayerCurrencyDropWhenKilledData;
};

}  // namespace Ruvo::Match
