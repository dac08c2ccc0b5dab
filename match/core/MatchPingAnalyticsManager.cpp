/*
 * Activate starts a routine that samples the ping at a fixed interval and hands each sample to
 * HandlePingChanges, which adds up how long the ping has stayed on one side of the limit. A
 * listener is called only when that run reaches the cooldown and the last reported status is the
 * opposite one, so the reports alternate between high and low.
 */
#include "match/core/MatchPingAnalyticsManager.h"

#include <stdexcept>

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Routine.h"
#include "match/core/ClientSettingsManager.h"
#include "match/core/PingTracker.h"

namespace Ruvo::Analytics {

using Harlo::Quindle::Utils::ListenerUtils;

int MatchPingAnalyticsManager::CurrentPing() {
    auto* tracker = Ruvo::Match::Ping::PingTracker::Instance();
    if (!tracker) throw std::runtime_error("MatchPingAnalyticsManager: no ping tracker to read the ping from");
    return tracker->LastPingMilliSec();
}

void MatchPingAnalyticsManager::Activate() {
    // Ends a running poll first, so that two polls do not add to the same durations.
    Deactivate();
    _poll = StartRoutine(Poll());
}

void MatchPingAnalyticsManager::Deactivate() {
    if (!_poll) return;
    StopRoutine(*_poll);
    _poll.reset();
}

void MatchPingAnalyticsManager::OnDisable() { Deactivate(); }

Engine::Routine MatchPingAnalyticsManager::Poll() {
    // The settings are read once per activation: later changes do not reach a running poll.
    // Before the row is cached this throws "Client settings model is not cached yet!", which
    // ends the routine with the error logged.
    const auto settings = Ruvo::Match::ClientSettingsManager::GetCachedClientSettings();
    const int highPing = settings.ping_analytics_high_ping;
    const int eventCooldown = settings.ping_analytics_event_cooldown;
    for (;;) {
        // The wait comes before the check, so activation itself reads no ping.
        co_await Engine::WaitForSeconds{PING_CHECK_COOLDOWN};
        HandlePingChanges(CurrentPing(), highPing, eventCooldown);
    }
}

void MatchPingAnalyticsManager::HandlePingChanges(int pingMilliseconds, int highPing, int eventCooldown) {
    const auto cooldown = static_cast<float>(eventCooldown);
    // A ping equal to the limit counts as high. One sample on the other side sets the run back to
    // zero: with a cooldown of 1, four checks in a row are needed for a report.
    if (pingMilliseconds < highPing) {
        _lastHighPingDuration = 0.0f;
        _lastLowPingDuration += PING_CHECK_COOLDOWN;
        if (_lastLowPingDuration >= cooldown && _lastReportedPingStatus == PingStatus::High) {
            _lastReportedPingStatus = PingStatus::Low;
            ListenerUtils::ExecuteListener<IMatchLowPingListener>([](IMatchLowPingListener& l) { l.OnMatchLowPing(); });
        }
    } else {
        _lastLowPingDuration = 0.0f;
        _lastHighPingDuration += PING_CHECK_COOLDOWN;
        if (_lastHighPingDuration >= cooldown && _lastReportedPingStatus == PingStatus::Low) {
            _lastReportedPingStatus = PingStatus::High;
            ListenerUtils::ExecuteListener<IMatchHighPingListener>(
                [](IMatchHighPingListener& l) { l.OnMatchHighPing(); });
        }
    }
}

}  // namespace Ruvo::Analytics
