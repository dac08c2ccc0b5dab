#pragma once
// The character rows of the backend ("ruvans_data" and "npcs_data"), loaded once per process
// and kept by id; every row also becomes a character in GameData. Main thread only.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Promise.h"
#include "match/core/data/BackendRuvanData.h"

namespace Ruvo::Data {

class BackendRuvanDataStore {
public:
    static constexpr const char* ServerRuvansQuery = "from ruvans_data";
    static constexpr const char* ClientRuvansQuery = "from ruvans_data where is_enabled == True";
    static constexpr const char* NpcsQuery = "from npcs_data";

    // Sends both queries on the first call; every call answers a promise resolved once both
    // replies are stored. A failed query or a reply without items is logged and leaves the load
    // pending (callers bound their wait).
    static Engine::Promise<void> LoadData();
    // The row of a stored id; another id is an error raised to the caller.
    static const BackendRuvanData& GetRuvanData(const std::string& ruvanId);

    static void ResetForTesting();

private:
    static Engine::Promise<void> LoadTable(const std::string& query, bool isNpc);

    static inline std::map<std::string, BackendRuvanData> _backendRuvansData;
    static inline std::optional<Engine::Promise<void>> _ruvansPromise;
    static inline std::optional<Engine::Promise<void>> _npcsPromise;
};

}  // namespace Ruvo::Data
