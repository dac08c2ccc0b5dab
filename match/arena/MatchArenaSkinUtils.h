#pragma once
// The backend's table of daily arena skins ("match_daily_arena_skin"), cached for two minutes of
// real time, and the skin id of today's weekday for a match type.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Promise.h"

namespace Ruvo::Infrastructure::Utils {

enum class DayOfWeekType : int { Sun = 0, Mon = 1, Tue = 2, Wed = 3, Thu = 4, Fri = 5, Sat = 6 };

struct MatchDailyArenaSkin {
    std::string match_type;
    DayOfWeekType day_of_week = DayOfWeekType::Sun;
    int skin_id = 0;
    // The backend may send the weekday as its name ("Sun".."Sat") or its number (0..6); anything
    // else is refused (none).
    static std::optional<MatchDailyArenaSkin> FromJson(const nlohmann::json& row);
};

const char* DayName(DayOfWeekType day);

class MatchArenaSkinUtils {
public:
    static constexpr double CACHE_TIMEOUT = 120.0;
    static constexpr const char* MODEL_ID = "match_daily_arena_skin";

    // Sends the query (installed by the backend side: the server link on the dedicated server,
    // else the lobby connection) and answers the reply's items.
    static inline std::function<Engine::Promise<nlohmann::json>(const std::string& text)> SendQuery;
    // Real seconds since application start, and today's weekday in UTC (installed; defaults: the
    // engine's real time and the system clock).
    static inline std::function<double()> RealTimeSinceStartup;
    static inline std::function<DayOfWeekType()> TodayUtc;

    static Engine::Promise<void> GetSeedDataAndCacheIfNeeded();
    static Engine::Promise<std::vector<MatchDailyArenaSkin>> ForceCacheNow();
    static Engine::Promise<int> GetArenaSkinDailySeed(const std::string& matchTypeId);
    // The skin of a match type for a weekday among rows: the first match wins; 0 when none.
    static int SkinFor(const std::vector<MatchDailyArenaSkin>& rows, const std::string& matchTypeId, DayOfWeekType today);

    static void ResetForTesting();
    static const std::optional<std::vector<MatchDailyArenaSkin>>& CachedData() { return _cachedData; }

private:
    static inline std::optional<std::vector<MatchDailyArenaSkin>> _cachedData;
    static inline double _nextCacheTime = -1.0;
};

}  // namespace Ruvo::Infrastructure::Utils
