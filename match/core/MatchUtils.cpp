/*
 * Loads the table of coins a killed player drops and answers lookups by match type and rank. The
 * load is asynchronous: the query's reply fills the table row by row, and lookups read whatever is
 * there at that moment.
 */
#include "match/core/MatchUtils.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/data/BackendTables.h"

namespace Ruvo::Match {

using Harlo::Quindle::Utils::JsonMode;
using Harlo::Quindle::Utils::JsonRecord;

Engine::Promise<void> MatchUtils::AuthoritySetSoloMatchPlayerCurrencyDropWhenKilled() {
    // Emptied before the query goes out, so lookups answer 0 until the reply arrives and no
    // amounts of an earlier load remain.
    _soloMatchPlayerCurrencyDropWhenKilledData = CurrencyDropTable{};
    const std::string query = ProcessRole::IsDedicatedServer() ? ServerCurrencyDropsQuery : LocalPlayCurrencyDropsQuery;
    return ::Ruvo::Data::BackendTables::Query(query).Then(
        [query](const ::Ruvo::Data::BackendTableReply& reply) {
            if (reply.error) throw std::runtime_error("Query \"" + query + "\" failed: " + *reply.error);
            auto& table = *_soloMatchPlayerCurrencyDropWhenKilledData;
            // A reply without items counts as a successful load and leaves the table empty.
            if (!reply.items) return;
            for (const auto& item : *reply.items) {
                // Made anew for each item, so no value of the previous row carries over. A row
                // that fails to decode costs only itself.
                SoloMatchPlayerCurrencyDropWhenKilledData row;
                try {
                    JsonRecord::FromJson(item, row, JsonMode::Http);
                } catch (const std::exception& e) {
                    Engine::Log::Error("MatchUtils: skipping a currency drop row that does not fit: " +
                                       std::string(e.what()));
                    continue;
                }
                // A repeated match type and rank keeps its first row rather than leaving the
                // load unsettled.
                const bool added =
                    table[row.match_type].emplace(row.rank, CurrencyData{row.regular_match_drop, row.tournament_drop}).second;
                if (!added)
                    Engine::Log::Error("MatchUtils: currency drop of " + row.match_type + " rank " +
                                       std::to_string(row.rank) + " is repeated; the first row is kept");
            }
        },
        [query](const Engine::Error& error) {
            throw std::runtime_error("Query \"" + query + "\" failed: " + Engine::ErrorMessage(error));
        });
}

// With a row of rank 1, regular drop 10 and tournament drop 20, rank 1 gives 10, or 20 when
// isTournament is set. Rank 2 without a row gives 0, as ranks are matched exactly.
int MatchUtils::AuthorityGetSoloMatchPlayerCurrencyDropWhenKilled(const std::string& matchType, int rank,
                                                                  bool isTournament) {
    if (!_soloMatchPlayerCurrencyDropWhenKilledData) return 0;
    const auto& table = *_soloMatchPlayerCurrencyDropWhenKilledData;
    auto type = table.find(matchType);
    if (type == table.end()) return 0;
    auto entry = type->second.find(rank);
    if (entry == type->second.end()) return 0;
    return isTournament ? entry->second.tournament_currency : entry->second.regular_match_currency;
}

}  // namespace Ruvo::Match
