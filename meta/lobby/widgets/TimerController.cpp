/*
 * Writes a countdown into a text from a routine that compares the wall clock with the end time on
 * each pass. Initialize stores the settings, stops a countdown still running and starts a new one;
 * the running flag falls when the routine reaches the end by itself, so a finished routine is not
 * stopped again.
 */
#include "meta/lobby/widgets/TimerController.h"

#include <cstdio>

#include "engine/core/Time.h"

namespace Ruvo::Lobby {

std::string TimerController::Format(long long remainingSeconds, bool isBlinkingColon) {
    if (remainingSeconds < 0) remainingSeconds = 0;
    // Whole days drop out: 90000 seconds are 25 hours and show as 01:00:00.
    const long long hours = (remainingSeconds / 3600) % 24;
    const long long minutes = (remainingSeconds / 60) % 60;
    const long long seconds = remainingSeconds % 60;
    const std::string sep = isBlinkingColon && remainingSeconds % 2 == 1 ? "<alpha=#00>:<alpha=#FF>" : ":";
    char h[8], m[8], s[8];
    std::snprintf(h, sizeof h, "%02lld", hours);
    std::snprintf(m, sizeof m, "%02lld", minutes);
    std::snprintf(s, sizeof s, "%02lld", seconds);
    return std::string(h) + sep + m + sep + s;
}

void TimerController::Initialize(TimePoint endTime, float refreshInterval, bool isBlinkingColon) {
    _endTime = endTime;
    _refreshInterval = refreshInterval;
    if (_running) StopRoutine(_tick);
    // Stored before the tick starts: its first step runs inside StartRoutine and already
    // writes the text with this flag.
    _isBlinkingColon = isBlinkingColon;
    _running = true;
    _tick = StartRoutine(Tick());
}

Engine::Routine TimerController::Tick() {
    while (Engine::Time::WallNow() < _endTime) {
        // The fraction of a second is cut off, so 59.9 seconds left show as 00:00:59.
        const auto remaining = std::chrono::duration_cast<std::chrono::seconds>(_endTime - Engine::Time::WallNow()).count();
        if (auto* text = _timerText.Get()) text->SetText(Format(remaining, _isBlinkingColon));
        co_await Engine::WaitForSeconds{_refreshInterval};
    }
    _running = false;
}

}  // namespace Ruvo::Lobby
