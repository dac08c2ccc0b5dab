#pragma once
// Fetches the client properties document from the release's addresses, one at a time, and
// keeps a successful read for 300 s. Never fails: every failure gives an empty document.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "engine/http/HttpClient.h"
#include "foundation/game/RuvoTimedDataCache.h"
#include "shell/bootstrap/ClientCDNProperties.h"

class VersionControlUtils {
public:
    static constexpr int CacheTimeInSeconds = 300;
    static constexpr float DownloadTimeoutSeconds = 10.0f;

    // The cached document, the fetch under way (callers share it), or a new fetch.
    static Engine::Promise<ClientCDNProperties> DownloadProperties();

    // The HTTP client the downloads go through; without one a client of its own is made,
    // polled by the frame loop (and dropped with the engine runtime).
    static void SetHttpClient(std::shared_ptr<Engine::HttpClient> client);
    // Drops the cache, the fetch under way and the client (a fresh process).
    static void ResetStaticState();

private:
    using TextPromise = Engine::Promise<std::optional<std::string>>;
    static Engine::Routine AddressLoop(TextPromise text);
    static Engine::Routine SingleDownload(std::string url, TextPromise sub, std::shared_ptr<bool> ended);
    static std::shared_ptr<Engine::HttpClient> Client();
    static ReleaseType CurrentRelease();

    static inline Ruvo::Infrastructure::RuvoTimedDataCache<ClientCDNProperties> _cache{CacheTimeInSeconds};
    static inline std::optional<Engine::Promise<ClientCDNProperties>> _currentPromise;
    static inline std::shared_ptr<Engine::HttpClient> _client;
};
