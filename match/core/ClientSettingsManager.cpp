/*
 * Loads one settings row from the backend and keeps it in a cache shared by the static methods.
 * Callers that can wait use GetClientSettings, which fills the cache; code that cannot wait uses
 * GetCachedClientSettings, which works only after such a fetch has succeeded.
 */
#include "match/core/ClientSettingsManager.h"

#include <stdexcept>

#include "match/core/data/BackendTables.h"

namespace Ruvo::Match {

Engine::Promise<void> ClientSettingsManager::PrecacheClientSettings() {
    Cache().Reset();
    return GetClientSettings().Then([](const ClientSettingsV1&) {});
}

Engine::Promise<ClientSettingsV1> ClientSettingsManager::GetClientSettings() {
    if (auto cached = Cache().TryGetCachedValue()) return Engine::Promise<ClientSettingsV1>::Resolved(*cached);
    return ::Ruvo::Data::BackendTables::Query(Query, ::Ruvo::Data::BackendFetch::ClientOnly)
        .Then([](const ::Ruvo::Data::BackendTableReply& reply) {
            if (reply.error) throw std::runtime_error("Client settings query failed: " + *reply.error);
            if (!reply.items || reply.items->empty()) throw std::runtime_error("No first item in query results");
            ClientSettingsV1 row;
            Harlo::Quindle::Utils::JsonRecord::FromJson(reply.items->front(), row,
                                                        Harlo::Quindle::Utils::JsonMode::Http);
            // Reached only once the error, empty-reply and parsing steps have passed, so a throw
            // above leaves the cache unfilled and a later call queries again.
            Cache().SetCache(row);
            return row;
        });
}

ClientSettingsV1 ClientSettingsManager::GetCachedClientSettings() {
    auto cached = Cache().TryGetCachedValue();
    if (!cached) throw std::logic_error("Client settings model is not cached yet!");
    return *cached;
}

}  // namespace Ruvo::Match
