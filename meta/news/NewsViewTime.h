#pragma once
// When the news screen was last opened: the local preference "LastNewsViewTime", a decimal count
// of ticks (100 ns units since the start of year 1) of the local time; absent reads as "0".
#include <chrono>
#include <cstdint>

namespace Ruvo::OutOfMatch::News {

class NewsViewTime {
public:
    static constexpr const char* LAST_NEWS_VIEW_TIME_PP_KEY = "LastNewsViewTime";
    // The ticks of a moment in local time (the wall clock's time zone offset applied).
    static int64_t Ticks(std::chrono::system_clock::time_point moment);
    static int64_t LastViewTicks();
    // Stores the current local time's ticks (each opening of the news screen).
    static void StoreNow();
};

}  // namespace Ruvo::OutOfMatch::News
