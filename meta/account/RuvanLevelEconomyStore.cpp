/*
 * Keeps the level economy in process-wide tables that are replaced as a whole by each accepted
 * load. LoadData queries the rows and hands them to SetRuvanLevelsEconomy, which builds the new
 * table aside and swaps it in only after all rows have passed. The getters throw until a first set
 * of rows has been accepted, so loading has to come before any lookup.
 */
#include "meta/account/RuvanLevelEconomyStore.h"

#include "contracts/account/MaxRuvanLevel.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "backend/query/GQLModelsHelper.h"

namespace Ruvo::Account {

namespace {
using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;
}

Engine::Promise<void> RuvanLevelEconomyStore::LoadData() {
    return Helper::GQL<RuvanLevelEconomy>(Query, Helper::FetchType::ClientAndDedicatedServer)
        .Then([](const Helper::Response<RuvanLevelEconomy>& reply) {
            // Throwing inside the handler is what rejects the returned promise; the rows are not
            // touched on this path. A reply without items is no error: it installs an empty table
            // with highest level 0.
            if (reply.IsError()) throw std::runtime_error(std::string("Query \"") + Query + "\" failed: " + *reply.error);
            SetRuvanLevelsEconomy(reply.items.value_or(std::vector<RuvanLevelEconomy>{}));
        });
}

void RuvanLevelEconomyStore::SetRuvanLevelsEconomy(const std::vector<RuvanLevelEconomy>& rows) {
    // A repeated level refuses the whole reply before anything changes: the rows of the
    // previous load stay as they were.
    std::map<int32_t, RuvanLevelEconomy> byLevel;
    int32_t maxLevel = 0;
    for (const RuvanLevelEconomy& row : rows) {
        // Levels 1, 2, 2 throw at the third row, while only the local map has been filled.
        if (!byLevel.emplace(row.level, row).second)
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        std::to_string(row.level));
        maxLevel = std::max(maxLevel, row.level);
    }
    // The interface reads the highest level through the contract, from these rows.
    ::Ruvo::Account::MaxRuvanLevel::InstallReader([] { return static_cast<int>(_maxRuvanLevel); });
    // From here on the shared state changes, so every check of the rows has to stay above this
    // line.
    _rawRuvanLevelsEconomy = rows;
    _maxRuvanLevel = maxLevel;
    _ruvanLevelsEconomy = std::move(byLevel);
    _npcLevelsEconomy.clear();
    RuvanLevelEconomy npc;
    // The row carries level 1 but is stored under key 0, the key GetNPCLevelEconomy reads; its
    // other fields keep their defaults.
    npc.level = 1;
    _npcLevelsEconomy.emplace(0, npc);
    _isInitialized = true;
}

RuvanLevelEconomy RuvanLevelEconomyStore::GetRuvanLevelEconomy(int level) {
    if (!_isInitialized)
        throw std::logic_error("Couldn't get RuvanLevelEconomy for level " + std::to_string(level) +
                               ", not initialized!");
    auto it = _ruvanLevelsEconomy.find(level);
    return it == _ruvanLevelsEconomy.end() ? RuvanLevelEconomy{} : it->second;
}

RuvanLevelEconomy RuvanLevelEconomyStore::GetNPCLevelEconomy() {
    if (!_isInitialized) throw std::logic_error("Couldn't get RuvanLevelEconomy for NPCs, not initialized!");
    return _npcLevelsEconomy.at(0);
}

// The installed contract reader stays in place and reports 0 after this, since it reads the static
// at each call.
void RuvanLevelEconomyStore::ResetForTesting() {
    _rawRuvanLevelsEconomy.clear();
    _maxRuvanLevel = 0;
    _isInitialized = false;
    _ruvanLevelsEconomy.clear();
    _npcLevelsEconomy.clear();
}

}  // namespace Ruvo::Account
