/*
 * Loads the character and attack tables into process-wide maps and answers lookups by id. Both
 * stores send their queries through WhenRows, which passes on only a reply with items, and turn
 * each item into a record with ReadRow. A stored promise marks a load as begun, so later calls
 * join it instead of querying again. Lookups throw until the row has arrived, so callers wait for
 * LoadData first.
 */
#include <stdexcept>

#include "engine/core/Log.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/BackendTables.h"
#include "match/core/data/GameData.h"

namespace Ruvo::Data {

namespace {

// Calls `onRows` with the reply's items once the query answers with items and no error;
// anything else is logged and `onRows` is never called.
template <class F>
void WhenRows(const std::string& store, const std::string& query, F onRows) {
    // The callbacks copy the store name, query and onRows because the reply can come after this
    // function has returned.
    BackendTables::Query(query).Done(
        [store, query, onRows](const BackendTableReply& reply) mutable {
            if (reply.error) {
                Engine::Log::Error(store + ": query \"" + query + "\" answered the error: " + *reply.error);
                return;
            }
            // Only a missing list stops here. An empty table has a list with zero rows, so onRows
            // still runs and the load can resolve.
            if (!reply.items) {
                Engine::Log::Error(store + ": query \"" + query + "\" answered no items");
                return;
            }
            onRows(*reply.items);
        },
        [store, query](const Engine::Error& error) {
            Engine::Log::Error(store + ": query \"" + query + "\" failed: " + Engine::ErrorMessage(error));
        });
}

// A row that does not fit its record is logged and skipped.
template <class T>
bool ReadRow(const std::string& store, const nlohmann::json& item, T& row) {
    // Catching per row keeps one bad item from losing the rest of the table. On false the callers
    // drop the row, whatever it holds by then.
    try {
        Harlo::Quindle::Utils::JsonRecord::FromJson(item, row, Harlo::Quindle::Utils::JsonMode::Http);
        return true;
    } catch (const std::exception& e) {
        Engine::Log::Error(store + ": skipping a row that does not fit: " + e.what());
        return false;
    }
}

}  // namespace

// ---- characters

Engine::Promise<void> BackendRuvanDataStore::LoadData() {
    // One promise guards both queries, as the two are always set and reset together; the
    // dereference of _npcsPromise below relies on that.
    if (!_ruvansPromise) {
        _backendRuvansData.clear();
        // The server also loads rows that are not enabled, while the client asks only for enabled
        // ones. The flag marks which table holds NPCs.
        _ruvansPromise = LoadTable(ProcessRole::IsDedicatedServer() ? ServerRuvansQuery : ClientRuvansQuery, false);
        _npcsPromise = LoadTable(NpcsQuery, true);
    }
    return Engine::All(std::vector<Engine::Promise<void>>{*_ruvansPromise, *_npcsPromise});
}

Engine::Promise<void> BackendRuvanDataStore::LoadTable(const std::string& query, bool isNpc) {
    // The callback's copy and the returned promise share one state, so resolving the copy
    // completes the load for the caller.
    Engine::Promise<void> loaded;
    WhenRows("BackendRuvanDataStore", query, [loaded, isNpc](const std::vector<nlohmann::json>& items) mutable {
        GameData* gameData = GameData::Instance();
        // Not fatal: the rows are still stored for GetRuvanData and the load still resolves, only
        // without characters being added.
        if (!gameData) Engine::Log::Error("BackendRuvanDataStore: no game data to add the ruvans to");
        for (const auto& item : items) {
            BackendRuvanData row;
            if (!ReadRow("BackendRuvanDataStore", item, row)) continue;
            // An id repeated within the tables keeps its first row.
            if (!_backendRuvansData.emplace(row.ruvan_id, row).second) {
                Engine::Log::Error("BackendRuvanDataStore: ruvan " + row.ruvan_id +
                                   " is repeated; the first row is kept");
                // Skipping here also keeps the repeated row out of GameData, so both hold the same
                // first row.
                continue;
            }
            if (gameData) gameData->AddRuvanData(row, isNpc);
        }
        // Means that the reply was worked through, not that every row was accepted.
        loaded.Resolve();
    });
    return loaded;
}

// The reference points into the map. Later inserts leave it valid, but clearing the map ends it.
const BackendRuvanData& BackendRuvanDataStore::GetRuvanData(const std::string& ruvanId) {
    auto it = _backendRuvansData.find(ruvanId);
    if (it == _backendRuvansData.end()) throw std::out_of_range("No backend ruvan data for " + ruvanId);
    return it->second;
}

void BackendRuvanDataStore::ResetForTesting() {
    _backendRuvansData.clear();
    _ruvansPromise.reset();
    _npcsPromise.reset();
}

// ---- attacks

Engine::Promise<void> BackendAttacksDataStore::LoadData() {
    // The promise is stored before the query goes out, so a call made while the reply is pending
    // gets the same promise.
    if (!_loadPromise) {
        _backendAttacksData.clear();
        Engine::Promise<void> loaded;
        _loadPromise = loaded;
        WhenRows("BackendAttacksDataStore", AttacksQuery, [loaded](const std::vector<nlohmann::json>& items) mutable {
            for (const auto& item : items) {
                BackendAttacksData row;
                if (!ReadRow("BackendAttacksDataStore", item, row)) continue;
                if (!_backendAttacksData.emplace(row.attack_id, row).second)
                    Engine::Log::Error("BackendAttacksDataStore: attack " + row.attack_id +
                                       " is repeated; the first row is kept");
            }
            // Reached only through WhenRows' success path: after a failed query or a reply without
            // items the promise stays pending.
            loaded.Resolve();
        });
    }
    return *_loadPromise;
}

const BackendAttacksData& BackendAttacksDataStore::GetAttackData(const std::string& attackId) {
    auto it = _backendAttacksData.find(attackId);
    if (it == _backendAttacksData.end()) throw std::out_of_range("No backend attack data for " + attackId);
    return it->second;
}

void BackendAttacksDataStore::ResetForTesting() {
    _backendAttacksData.clear();
    // Dropping the promise is what makes the next LoadData send the query again.
    _loadPromise.reset();
}

}  // namespace Ruvo::Data
