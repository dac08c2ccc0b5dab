#pragma once
// Watches the client's match ping during an online match and tells the listeners when it has
// stayed high, or low again, for the client settings' cooldown. The analytics handler is its
// listener ("Match_High_Ping", "Match_Low_Ping"); it never changes the match. The match
// manager adds it to its own object in an online client match when the client settings switch
// ping analytics on, and disables it when the match ends. Main thread only.
#include <functional>
#include <optional>

#include "engine/core/Object.h"

namespace Ruvo::Analytics {

class MatchPingAnalyticsManager : public Engine::Component {
public:
    // Seconds between two checks, and the time one check adds to a duration.
    static constexpr float PING_CHECK_COOLDOWN = 0.25f;
    enum class PingStatus { High = 0, Low = 1 };

    class IMatchHighPingListener {
    public:
        virtual ~IMatchHighPingListener() = default;
        virtual void OnMatchHighPing() = 0;
    };
    class IMatchLowPingListener {
    public:
        virtual ~IMatchLowPingListener() = default;
        virtual void OnMatchLowPing() = 0;
    };

    // Restarts the poll routine (settings read afresh; durations and reported status kept).
    void Activate();
    void Deactivate();
    bool Active() const { return _poll.has_value(); }

    // One check with the ping in ms: durations count checks, not measured time.
    void HandlePingChanges(int pingMilliseconds, int highPing, int eventCooldown);

    PingStatus LastReportedPingStatus() const { return _lastReportedPingStatus; }

    // The ping the checks read: the ping tracker's last measured one (throws without a tracker,
    // which ends the routine with the error logged).
    static int CurrentPing();

protected:
    void OnDisable() override;

private:
    Engine::Routine Poll();

    std::optional<Engine::RoutineHandle> _poll;
    PingStatus _lastReportedPingStatus = PingStatus::Low;
    float _lastHighPingDuration = 0.0f;
    float _lastLowPingDuration = 0.0f;
};

}  // namespace Ruvo::Analytics
