#pragma once
// The attack rows of the backend ("attacks_data"), loaded once per process and kept by id.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Promise.h"
#include "match/core/data/BackendAttacksData.h"

namespace Ruvo::Data {

class BackendAttacksDataStore {
public:
    static constexpr const char* AttacksQuery = "from attacks_data";

    // Sends the query on the first call; every call answers the same load promise.
    static Engine::Promise<void> LoadData();
    static const BackendAttacksData& GetAttackData(const std::string& attackId);

    static void ResetForTesting();

private:
    static inline std::map<std::string, BackendAttacksData> _backendAttacksData;
    static inline std::optional<Engine::Promise<void>> _loadPromise;
};

}  // namespace Ruvo::Data
