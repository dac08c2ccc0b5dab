#pragma once
// A countdown text "HH:MM:SS" to an end time in local (wall-clock) time, rewritten every
// refresh interval of game time until the end; the hours are those within the day (0 to 23).
// With a blinking colon the separators are drawn transparent on odd remaining seconds.
#include <chrono>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace Ruvo::Lobby {

class TimerController : public Engine::Component {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    Engine::Handle<Engine::UI::Text> _timerText;

    void Initialize(TimePoint endTime, float refreshInterval, bool isBlinkingColon);
    // The text for `remaining` whole seconds.
    static std::string Format(long long remainingSeconds, bool isBlinkingColon);

private:
    Engine::Routine Tick();
    TimePoint _endTime{};
    float _refreshInterval = 1.0f;
    bool _isBlinkingColon = false;
    Engine::RoutineHandle _tick{};
    bool _running = false;
};

}  // namespace Ruvo::Lobby
