/*
 * Converts the engine's wall-clock time to the machine's time zone and formats it as text, with
 * whole seconds as the finest unit.
 */
#include "match/core/MatchLogTime.h"

#include <chrono>
#include <ctime>

#include "engine/core/Time.h"

namespace Ruvo::Match {

std::string LocalDateTimeText() {
    const std::time_t t = std::chrono::system_clock::to_time_t(Engine::Time::WallNow());
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

}  // namespace Ruvo::Match
