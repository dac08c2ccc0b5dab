#pragma once
// What the match's client side needs of the account, economy and characters subsystem beyond
// AccountHooks: match passes, the per-match-type coin pools and the play-again flag.
// Installed by its owner; until then there are no passes and no pools.
#include <functional>
#include <string>

#include "engine/core/Promise.h"

class MatchAccountHooks {
public:
    // MatchPassesResolver.UserEnteredMatch(): one match pass used up.
    static inline std::function<void()> UserEnteredMatch = [] {};
    // MatchTypeRuvoCoinPoolsResolver.GetMatchTypeCoinPool(matchType): 0 for a type it does not hold.
    static inline std::function<int(const std::string& matchType)> GetMatchTypeCoinPool = [](const std::string&) {
        return 0;
    };
    // MatchTypeRuvoCoinPoolsResolver.SetCoinPool(matchType, coins).
    static inline std::function<void(const std::string& matchType, int coins)> SetCoinPool =
        [](const std::string&, int) {};
    // RuvanLevelEconomyStore.LoadData(): the character level economy table.
    static inline std::function<Engine::Promise<void>()> LoadRuvanLevelEconomy = [] {
        return Engine::Promise<void>::Resolved();
    };
    // ClientServices.IsPlayAgain.
    static inline std::function<void(bool)> SetIsPlayAgain = [](bool) {};
    // The level the account holds for a character (1 until the account answers).
    static inline std::function<int(const std::string& ruvanId)> GetRuvanLevel = [](const std::string&) { return 1; };
    // PlayerData.CurrentMatchDeaths: the local player's deaths in this match.
    static inline int CurrentMatchDeaths = 0;
};
