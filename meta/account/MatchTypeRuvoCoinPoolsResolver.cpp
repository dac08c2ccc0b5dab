/*
 * Holds two static maps keyed by match type, the coins left and the pool size, and replaces both
 * at each set-up. It also registers the shared match-result listener, and later changes to the
 * coins left go out to the pool-update listeners. Sizes change only through a new set-up or a
 * reset.
 */
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "match/core/data/CoinPoolsMatchResultListener.h"

namespace Ruvo::Account {

namespace {

using Harlo::Quindle::Utils::ListenerUtils;

[[maybe_unused]] const bool g_resetRegisteredMatchTypeRuvoCoinPoolsResolver = [] {
    Engine::Runtime::AddResetHandler("MatchTypeRuvoCoinPoolsResolver",
                                     [] { MatchTypeRuvoCoinPoolsResolver::ResetForTesting(); });
    return true;
}();

// Made once per process, registered at every set-up.
Match::CoinPoolsMatchResultListener& MatchResultListener() {
    static Match::CoinPoolsMatchResultListener listener;
    return listener;
}

// Searches with find because operator[] would insert a zero entry for each unknown match type that
// is merely asked about.
int Lookup(const std::map<std::string, int>& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

}  // namespace

void MatchTypeRuvoCoinPoolsResolver::Initialize(const std::vector<AccountMatchRuvoCoinsPool>& pools,
                                                const std::vector<MatchRuvoCoinsPoolSize>& sizes,
                                                std::chrono::system_clock::time_point nextRefillDateTime) {
    // One registration, also after a runtime reset dropped the earlier one.
    ListenerUtils::Unregister(&MatchResultListener());
    ListenerUtils::Register(&MatchResultListener());
    _nextRefillDateTime = nextRefillDateTime;
    // The maps must be emptied first: emplace keeps an existing key, so values from an earlier
    // login would otherwise win over the new ones and be logged as duplicates. Within one reply
    // the same behaviour keeps the first record: 50 followed by 30 for one type leaves 50.
    _matchTypeRuvoCoinsPools.clear();
    _matchTypeRuvoCoinsPoolSizes.clear();
    for (const AccountMatchRuvoCoinsPool& pool : pools)
        if (!_matchTypeRuvoCoinsPools.emplace(pool.match_type, pool.ruvo_coins).second)
            Engine::Log::Info("Received duplicate entry for match type coin pool, for match type " + pool.match_type +
                              ". Discarding duplicate entry");
    for (const MatchRuvoCoinsPoolSize& size : sizes)
        if (!_matchTypeRuvoCoinsPoolSizes.emplace(size.match_type, size.pool_size).second)
            Engine::Log::Info("Received duplicate entry for match type coin pool size, for match type " +
                              size.match_type + ". Discarding duplicate entry");
}

int MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool(const std::string& matchType) {
    return Lookup(_matchTypeRuvoCoinsPools, matchType);
}

int MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPoolSize(const std::string& matchType) {
    return Lookup(_matchTypeRuvoCoinsPoolSizes, matchType);
}

void MatchTypeRuvoCoinPoolsResolver::SetCoinPool(const std::string& matchType, int poolSize) {
    // Read before the write, since listeners are given both values. Going from 50 to 30 reports 30
    // with a previous value of 50.
    const int previous = Lookup(_matchTypeRuvoCoinsPools, matchType);
    _matchTypeRuvoCoinsPools[matchType] = poolSize;
    // Runs after the map is updated, so a listener that asks for the pool gets the new amount.
    // Listeners are told even if the value is unchanged, and the amount is not checked against the
    // pool size.
    ListenerUtils::ExecuteListener<IRuvoCoinPoolUpdateListener>(
        [&](IRuvoCoinPoolUpdateListener& listener) { listener.OnPoolUpdate(matchType, poolSize, previous); });
}

void MatchTypeRuvoCoinPoolsResolver::ResetForTesting() {
    // Takes the listener out of the registry along with the data; the next Initialize puts it
    // back.
    ListenerUtils::Unregister(&MatchResultListener());
    _nextRefillDateTime = {};
    _matchTypeRuvoCoinsPools.clear();
    _matchTypeRuvoCoinsPoolSizes.clear();
}

}  // namespace Ruvo::Account
