/*
 * Converts moments to local-time ticks and keeps the last view as decimal text in the preferences.
 * Stored views and item dates go through the same Ticks conversion, so they can be compared
 * directly.
 */
#include "meta/news/NewsViewTime.h"

#include <ctime>
#include <string>

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Ruvo::OutOfMatch::News {

namespace {
// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t UnixEpochTicks = 621355968000000000LL;

int64_t LocalOffsetSeconds(std::chrono::system_clock::time_point moment) {
    const std::time_t t = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&t, &local);
    // Seconds east of UTC at that moment, daylight saving included: 7200 for UTC+2.
    return local.tm_gmtoff;
}
}  // namespace

int64_t NewsViewTime::Ticks(std::chrono::system_clock::time_point moment) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
    // A tick is 100 ns, hence the division by 100 and 10000000 ticks per second of offset; UTC+2
    // adds 72000000000.
    return UnixEpochTicks + sinceEpoch / 100 + LocalOffsetSeconds(moment) * 10000000LL;
}

int64_t NewsViewTime::LastViewTicks() {
    const std::string text = Engine::PlayerPrefs::GetString(LAST_NEWS_VIEW_TIME_PP_KEY, "0");
    try {
        // stoll throws on text that is no number or is out of range; both then read as never
        // viewed.
        return std::stoll(text);
    } catch (...) {
        return 0;
    }
}

void NewsViewTime::StoreNow() {
    Engine::PlayerPrefs::SetString(LAST_NEWS_VIEW_TIME_PP_KEY, std::to_string(Ticks(Engine::Time::WallNow())));
}

}  // namespace Ruvo::OutOfMatch::News
