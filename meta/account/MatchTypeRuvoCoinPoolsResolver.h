#pragma once
// The coins the account can still earn per match type in the current cycle, out of each pool's
// size, as the login reply gives them. Every login replaces what an earlier one gave (within
// one reply the first record of a match type counts); match results lower a pool through
// SetCoinPool. Process-wide; main thread only.
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "meta/account/AccountLoginReply.h"

// Told after every change of a pool. Reached through the listener registry.
class IRuvoCoinPoolUpdateListener {
public:
    virtual ~IRuvoCoinPoolUpdateListener() = default;
    virtual void OnPoolUpdate(const std::string& matchType, int poolSize, int previousPoolSize) = 0;
};

namespace Ruvo::Account {

class MatchTypeRuvoCoinPoolsResolver {
public:
    // Replaces the pools and sizes with the reply's; a second record of a match type is logged
    // ("Received duplicate entry for match type coin pool[ size], for match type <id>.
    // Discarding duplicate entry") and dropped. Registers the match-result listener that lowers
    // the pools (once).
    static void Initialize(const std::vector<AccountMatchRuvoCoinsPool>& matchTypeRuvoCoinPools,
                           const std::vector<MatchRuvoCoinsPoolSize>& matchTypeRuvoCoinPoolSizes,
                           std::chrono::system_clock::time_point nextRefillDateTime);

    // 0 for a match type without an entry.
    static int GetMatchTypeCoinPool(const std::string& matchType);
    static int GetMatchTypeCoinPoolSize(const std::string& matchType);
    // Replaces the coins left and tells every IRuvoCoinPoolUpdateListener (the previous value
    // of a match type without an entry is 0).
    static void SetCoinPool(const std::string& matchType, int poolSize);

    static std::chrono::system_clock::time_point NextRefillDateTime() { return _nextRefillDateTime; }
    static void SetNextRefillDateTime(std::chrono::system_clock::time_point time) { _nextRefillDateTime = time; }

    static void ResetForTesting();

private:
    static inline std::chrono::system_clock::time_point _nextRefillDateTime{};
    static inline std::map<std::string, int> _matchTypeRuvoCoinsPools;
    static inline std::map<std::string, int> _matchTypeRuvoCoinsPoolSizes;
};

}  // namespace Ruvo::Account
