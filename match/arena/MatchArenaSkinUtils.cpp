/*
 * Answers which arena skin a match type gets on the current UTC weekday. GetArenaSkinDailySeed
 * first makes sure the shared table is present and fresh, then searches it with SkinFor. An absent
 * or stale table is fetched through SendQuery, parsed row by row and kept in static state with an
 * expiry time. SendQuery has to be installed before the first fetch, or the promise is rejected.
 */
#include "match/arena/MatchArenaSkinUtils.h"

#include <ctime>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Ruvo::Infrastructure::Utils {

namespace {
constexpr const char* Names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

double Now() { return MatchArenaSkinUtils::RealTimeSinceStartup ? MatchArenaSkinUtils::RealTimeSinceStartup() : Engine::Time::RealtimeSinceStartup(); }

DayOfWeekType Today() {
    if (MatchArenaSkinUtils::TodayUtc) return MatchArenaSkinUtils::TodayUtc();
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_wday counts from Sunday = 0, the same numbering as DayOfWeekType, so a plain cast is
    // enough.
    return static_cast<DayOfWeekType>(utc.tm_wday);
}
}  // namespace

const char* DayName(DayOfWeekType day) {
    const int i = static_cast<int>(day);
    return i >= 0 && i < 7 ? Names[i] : "?";
}

std::optional<MatchDailyArenaSkin> MatchDailyArenaSkin::FromJson(const nlohmann::json& row) {
    if (!row.is_object()) return std::nullopt;
    MatchDailyArenaSkin skin;
    const auto type = row.find("match_type");
    const auto day = row.find("day_of_week");
    const auto id = row.find("skin_id");
    // The weekday is checked only for presence here, since its two accepted forms are told apart
    // below.
    if (type == row.end() || !type->is_string() || day == row.end() || id == row.end() || !id->is_number_integer())
        return std::nullopt;
    skin.match_type = type->get<std::string>();
    skin.skin_id = id->get<int>();
    if (day->is_number_integer()) {
        const int n = day->get<int>();
        if (n < 0 || n > 6) return std::nullopt;
        skin.day_of_week = static_cast<DayOfWeekType>(n);
        return skin;
    }
    if (!day->is_string()) return std::nullopt;
    // The comparison is exact, case included: "Wed" matches at i = 2, while "wed" or "Wednesday"
    // falls through to none.
    for (int i = 0; i < 7; ++i)
        if (day->get<std::string>() == Names[i]) {
            skin.day_of_week = static_cast<DayOfWeekType>(i);
            return skin;
        }
    return std::nullopt;
}

Engine::Promise<void> MatchArenaSkinUtils::GetSeedDataAndCacheIfNeeded() {
    // An empty table counts as cached too. A reply that arrived at 50 s expires at 170 s: a call
    // at 170 s still uses it, a later one fetches again.
    if (_cachedData && Now() <= _nextCacheTime) return Engine::Promise<void>::Resolved();
    return ForceCacheNow().Then([](const std::vector<MatchDailyArenaSkin>&) {});
}

Engine::Promise<std::vector<MatchDailyArenaSkin>> MatchArenaSkinUtils::ForceCacheNow() {
    if (!SendQuery)
        return Engine::Promise<std::vector<MatchDailyArenaSkin>>::Rejected("MatchArenaSkinUtils: no backend to ask");
    return SendQuery(MODEL_ID).Then([](const nlohmann::json& items) {
        std::vector<MatchDailyArenaSkin> rows;
        if (items.is_array())
            for (const auto& item : items) {
                if (auto row = MatchDailyArenaSkin::FromJson(item))
                    rows.push_back(*row);
                else
                    Engine::Log::Warning("MatchArenaSkinUtils: skipping a row it cannot read");
            }
        // The cache is written only when a reply arrives, so a rejected query leaves the earlier
        // rows and their expiry as they were. The timeout runs from the arrival of the reply, not
        // from the sending.
        _cachedData = rows;
        _nextCacheTime = Now() + CACHE_TIMEOUT;
        return rows;
    });
}

int MatchArenaSkinUtils::SkinFor(const std::vector<MatchDailyArenaSkin>& rows, const std::string& matchTypeId,
                                 DayOfWeekType today) {
    for (const auto& row : rows) {
        Engine::Log::Info(std::string("MatchArenaSkinUtils: Checking data for ") + DayName(today) + " for " + matchTypeId +
                          ": " + DayName(row.day_of_week) + "/" + row.match_type);
        if (row.match_type == matchTypeId && row.day_of_week == today) return row.skin_id;
    }
    Engine::Log::Info(std::string("MatchArenaSkinUtils: Could not find skin definition for today ") + DayName(today) +
                      " for " + matchTypeId + ": Returning 0 as seed");
    return 0;
}

Engine::Promise<int> MatchArenaSkinUtils::GetArenaSkinDailySeed(const std::string& matchTypeId) {
    return GetSeedDataAndCacheIfNeeded().Then([matchTypeId]() {
        // The weekday is read once the rows are ready, so a fetch that crosses UTC midnight looks
        // up the new day.
        return SkinFor(_cachedData ? *_cachedData : std::vector<MatchDailyArenaSkin>{}, matchTypeId, Today());
    });
}

void MatchArenaSkinUtils::ResetForTesting() {
    _cachedData.reset();
    _nextCacheTime = -1.0;
    SendQuery = nullptr;
    RealTimeSinceStartup = nullptr;
    TodayUtc = nullptr;
}

}  // namespace Ruvo::Infrastructure::Utils
