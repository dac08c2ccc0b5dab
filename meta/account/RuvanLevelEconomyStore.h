#pragma once
// The character level economy: the rows of "ruvan_level_economy" by level, the highest level
// and the fixed row of non-player characters. Process-wide; main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Promise.h"
#include "meta/account/RuvanLevelEconomy.h"

namespace Ruvo::Account {

class RuvanLevelEconomyStore {
public:
    static constexpr const char* Query = "from ruvan_level_economy";

    // Sends the query (over the server link on the dedicated server, over the lobby on the
    // client) and replaces the rows with the reply's. Every call queries again. A failed query
    // or an error reply rejects and keeps the previous rows.
    static Engine::Promise<void> LoadData();
    // Replaces the rows. A repeated level is refused (the error names it) and the previous rows
    // stay, the initialised flag included.
    static void SetRuvanLevelsEconomy(const std::vector<RuvanLevelEconomy>& rows);

    // The row of a level, or the all-zero row when no row has it. Fails before any load.
    static RuvanLevelEconomy GetRuvanLevelEconomy(int level);
    static RuvanLevelEconomy GetNPCLevelEconomy();

    static int32_t MaxRuvanLevel() { return _maxRuvanLevel; }
    static bool IsInitialized() { return _isInitialized; }
    static const std::vector<RuvanLevelEconomy>& RawRuvanLevelsEconomy() { return _rawRuvanLevelsEconomy; }

    static void ResetForTesting();

private:
    static inline std::vector<RuvanLevelEconomy> _rawRuvanLevelsEconomy;
    static inline int32_t _maxRuvanLevel = 0;
    static inline bool _isInitialized = false;
    static inline std::map<int32_t, RuvanLevelEconomy> _ruvanLevelsEconomy;
    static inline std::map<int32_t, RuvanLevelEconomy> _npcLevelsEconomy;
};

}  // namespace Ruvo::Account
