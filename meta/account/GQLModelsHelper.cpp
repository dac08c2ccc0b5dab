/*
 * Fetches the account's remote tables and stores each one in its static field. LoadData starts
 * every query through Load, which passes the reply to RowsOf and then to a small store function
 * for that table. A failed reply skips its store function, so that field keeps what it held
 * before. The built-in kill rewards are handed along as the server-side rows.
 */
#include "meta/account/GQLModelsHelper.h"

#include <stdexcept>

namespace Ruvo::Account {

namespace {

using Base = Ruvo::InMatch::Managers::GQLModelsHelper;

// The reply's rows, or the failure of an error reply.
template <class T>
std::vector<T> RowsOf(const std::string& query, const Base::Response<T>& reply) {
    // Thrown inside the continuation that Load attaches, so it becomes a rejection of that load's
    // promise.
    if (reply.IsError()) throw std::runtime_error("Query \"" + query + "\" failed: " + *reply.error);
    // A reply without items counts as an empty table, and the store function then replaces the
    // earlier rows with none.
    return reply.items.value_or(std::vector<T>{});
}

// The query and the store function are captured by value because the reply may arrive after Load
// has returned.
template <class T, class Store>
Engine::Promise<void> Load(const std::string& query, Base::FetchType fetchType, Store store,
                           std::optional<std::vector<T>> serverData = std::nullopt) {
    return Base::GQL<T>(query, fetchType, std::move(serverData)).Then([query, store](const Base::Response<T>& reply) {
        store(RowsOf(query, reply));
    });
}

}  // namespace

// Each row is kills, stars, xp: the last one grants 0 stars and 30 xp for 3 kills.
const std::vector<RoyaleKillRewardsV1>& ServerModelsDebugData::RoyaleKillRewards() {
    static const std::vector<RoyaleKillRewardsV1> rows = {{0, 0, 0}, {1, 0, 10}, {2, 0, 20}, {3, 0, 30}};
    return rows;
}

Engine::Promise<void> GQLModelsHelper::LoadData() {
    using F = FetchType;
    std::vector<Engine::Promise<void>> loads;
    loads.push_back(Load<RoyaleKillRewardsV1>(
        RoyaleKillRewardsQuery, F::ClientAndDedicatedServer, [](auto rows) { RoyaleKillRewards = std::move(rows); },
        ServerModelsDebugData::RoyaleKillRewards()));
    loads.push_back(Load<StarRoadItemV2>(StarsRoadQuery, F::ClientOnly,
                                         [](auto rows) { StarsRoadRegularItems = std::move(rows); }));
    loads.push_back(Load<StarRoadItemV2>(StarsRoadGoldQuery, F::ClientOnly,
                                         [](auto rows) { StarsRoadGoldItems = std::move(rows); }));
    loads.push_back(Load<XpRoadItemV2>(XpRoadQuery, F::ClientOnly, [](auto rows) { XpRoadRegularItems = std::move(rows); }));
    loads.push_back(Load<XpRoadItemV2>(XpRoadGoldQuery, F::ClientOnly,
                                       [](auto rows) { XpRoadGoldItems = std::move(rows); }));
    // The query asks for a single row. An empty reply clears the setting, so a value from an
    // earlier load does not linger.
    loads.push_back(Load<::Ruvo::Account::MatchBoxEconomySettings>(MatchBoxEconomyQuery, F::ClientOnly, [](auto rows) {
        if (rows.empty())
            MatchBoxEconomySettings.reset();
        else
            MatchBoxEconomySettings = rows.front();
    }));
    loads.push_back(Load<AccountRoadClaimDataV2>(AccountRoadClaimQuery, F::ClientOnly,
                                                 [](auto rows) { AccountRoadClaimedData = std::move(rows); }));
    // Nothing is rolled back on a rejection: tables whose replies succeeded keep their new rows,
    // so a failed load can leave a mix of new and old data.
    return Engine::All(loads);
}

void GQLModelsHelper::ResetForTesting() {
    RoyaleKillRewards.clear();
    StarsRoadRegularItems.clear();
    StarsRoadGoldItems.clear();
    XpRoadRegularItems.clear();
    XpRoadGoldItems.clear();
    MatchBoxEconomySettings.reset();
    AccountRoadClaimedData.clear();
}

}  // namespace Ruvo::Account
