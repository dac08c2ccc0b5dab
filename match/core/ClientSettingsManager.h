#pragma once
// Fetches the client settings row once per start of the client and hands out the cached copy.
#include "engine/core/Promise.h"
#include "foundation/game/RuvoTimedDataCache.h"
#include "match/core/ClientSettingsV1.h"

namespace Ruvo::Match {

class ClientSettingsManager {
public:
    static constexpr int FOREVER = 1000000000;
    static constexpr const char* Query = "from client_settings_v1";

    // Drops the cached row and fetches it anew.
    static Engine::Promise<void> PrecacheClientSettings();
    // The cached row at once; else the lobby query, whose first item is cached. A failed query
    // or a reply without items rejects, and nothing is cached.
    static Engine::Promise<ClientSettingsV1> GetClientSettings();
    // Fails with "Client settings model is not cached yet!" before the row is cached.
    static ClientSettingsV1 GetCachedClientSettings();

    static void ResetForTesting() { Cache().Reset(); }

private:
    static Infrastructure::RuvoTimedDataCache<ClientSettingsV1>& Cache() {
        static Infrastructure::RuvoTimedDataCache<ClientSettingsV1> cache(FOREVER);
        return cache;
    }
};

}  // namespace Ruvo::Match
