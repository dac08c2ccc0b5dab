#pragma once
// The client's watch over its connection to the match server during an online match: the ping
// each frame, its severity for the HUD, and the rules that make the connection unusable (a ping
// at or above the disconnect threshold for long enough once the match is under way, an absurd
// ping, a server whose frames stopped, a lost connection). Then it leaves the match once and
// offers the reconnect. Main thread only.
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "match/net/connection/PingDisplay.h"

namespace Ruvo::Match {
struct ClientSettingsV1;
}

namespace Ruvo::Match::Ping {

class PingTracker : public Engine::Component {
public:
    using DisplayType = PingDisplay::DisplayType;
    static constexpr const char* BAD_CONNECTION_POPUP_TITLE = "OOOPS...";
    static constexpr const char* BAD_CONNECTION_POPUP_TEXT = "Bad connection.\nTry to reconnect...";
    static constexpr int NoConnectionPing = 10000000;
    static constexpr int AbsurdPing = 100000;

    static PingTracker* Instance();

    // Thresholds (ms) and times (s); the client settings replace the first four when it starts.
    int GreatPing = 80, OkPing = 120, MehPing = 200, DisconnectPing = 300;
    float MinimumSecondsInMatchForDisconnect = 10.0f;
    float MinTimeToDisconnectIfPingIsBad = 5.0f;
    float ServerFrameUpdateMaxTimeInSeconds = 5.0f;

    int LastPingMilliSec() const { return _lastPingMilliSec; }
    float CalculateSeverity(int pingInMilliSecs) const;
    bool CheckIfPingIsOkForGameplay(int pingInMilliseconds) const { return pingInMilliseconds < DisconnectPing; }
    static DisplayType GetPingDisplayType(const std::string& showPing);
    // By the client settings' show_ping kept when the tracker started.
    DisplayType GetPingDisplayType() const { return GetPingDisplayType(_showPing); }
    // The layer's estimate of the round trip to the server in ms; NoConnectionPing without one.
    static int GetPingInMilliseconds();
    // Grades the ping and hands it with the display type to the HUD element.
    void UpdatePingHudDisplay(int pingInMilliSecs);
    // The client settings' thresholds and show_ping (what Start applies).
    void ApplyClientSettings(const ClientSettingsV1& settings);
    // One frame of the bad-ping rule with this frame's real duration.
    bool CheckIfShouldDisconnectDueToPing(int pingInMilliseconds, float frameSeconds);
    // The stalled-server rule at real time `now` with the server's newest frame.
    bool CheckIfShouldDisconnectDueToLackOfServerFrameUpdate(uint32_t serverFrame, double now);
    // Leaves the match (BadConnection) once, destroys the tracker and runs the reconnect offer.
    void PerformDisconnectReconnect();
    bool AlreadyDisconnecting() const { return _alreadyDisconnecting; }

    // Tells every IRuvoPingTrackerListener that the connection was dropped at `ping`.
    static void RaiseDisconnectedFromMatch(int ping);
    // The reconnect pop-up (the client side installs it).
    static inline std::function<void()> OfferReconnect = [] {};
    // What the rules read of the match: connected, in a match, the elapsed match time.
    static inline std::function<bool()> IsConnected;
    static inline std::function<float()> ElapsedTimeInMatch;

    // The HUD element (scene reference; none on a headless client).
    Engine::Handle<PingDisplay> Display;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::string _showPing;
    int _lastPingMilliSec = 0;
    float _secondsWithBadPing = -1.0f;
    bool _alreadyDisconnecting = false;
    double _lastServerFrameUpdateTime = -1.0;
    int64_t _lastServerFrame = -1;
};

}  // namespace Ruvo::Match::Ping
