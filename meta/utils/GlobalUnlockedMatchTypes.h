#pragma once
// The match types the backend declares free for every player ("unlocked_match_type_global"),
// refreshed on demand once older than 300 s of real time. No guard against concurrent loads:
// every call while stale sends a query.
#include <optional>
#include <set>
#include <string>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Promise.h"

namespace Ruvo::OutOfMatch::Utils {

struct UnlockedMatchTypeGlobal {
    std::string match_type;
    QUINDLE_FIELDS(UnlockedMatchTypeGlobal, match_type)
};

class GlobalUnlockedMatchTypes {
public:
    static constexpr const char* MODEL_ID = "unlocked_match_type_global";
    static constexpr double MAX_CACHE_TIME = 300;

    bool IsCached() const { return _freeMatchTypeIds.has_value(); }
    bool NeedsRecache() const;
    Engine::Promise<void> CacheIfNeeded();
    Engine::Promise<void> ForceRecacheNow();
    // Answers from the current set (false before the first reply), refreshing a stale one in the
    // background.
    bool IsFreeMatchType(const std::string& matchTypeId);

private:
    double _lastCached = -1;
    std::optional<std::set<std::string>> _freeMatchTypeIds;
};

}  // namespace Ruvo::OutOfMatch::Utils
