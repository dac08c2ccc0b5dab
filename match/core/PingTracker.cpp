/*
 * Once a frame, Update reads the round trip, grades it for the HUD and feeds two rules: one on the
 * ping, one on the progress of the server's frames. When either rule fires,
 * PerformDisconnectReconnect leaves the match and sets a flag that stops later frames from doing
 * it again. Start must run first to publish the instance and take over the configured thresholds.
 * The bad-ping timer and the last seen server frame carry over between frames, so the rules expect
 * to be called every frame.
 */
#include "match/core/PingTracker.h"

#include "backend/utils/ListenerUtils.h"
#include "contracts/match/IRuvoPingTrackerListener.h"

#include "contracts/match/MatchServiceHooks.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/core/ClientSettingsManager.h"
#include "match/core/ClientSettingsV1.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/net/connection/MatchNetworkService.h"

namespace Ruvo::Match::Ping {

namespace {
Engine::Handle<PingTracker> g_instance;

Engine::Net::NetworkLayer* Layer() {
    auto* service = Networking::MatchNetworkService::Instance();
    return service ? service->Layer() : nullptr;
}
}  // namespace

PingTracker* PingTracker::Instance() { return g_instance.Get(); }

void PingTracker::Start() {
    g_instance = Engine::Handle<PingTracker>(this);
    try {
        ApplyClientSettings(ClientSettingsManager::GetCachedClientSettings());
    } catch (const std::exception&) {
        // Not cached yet: the built-in thresholds stay.
    }
}

// A threshold the settings leave at 0 (not given) keeps its default: a disconnect threshold of
// 0 would count every ping as bad and leave every match.
void PingTracker::ApplyClientSettings(const ClientSettingsV1& settings) {
    if (settings.ping_good > 0) GreatPing = settings.ping_good;
    if (settings.ping_avg > 0) OkPing = settings.ping_avg;
    if (settings.ping_bad > 0) MehPing = settings.ping_bad;
    if (settings.ping_disconnect > 0) DisconnectPing = settings.ping_disconnect;
    // Taken over as it is, unlike the thresholds; text that GetPingDisplayType does not know ends
    // up as ShowIfBad.
    _showPing = settings.show_ping;
}

int PingTracker::GetPingInMilliseconds() {
    auto* layer = Layer();
    auto* server = layer ? layer->ServerConnection() : nullptr;
    // The cast cuts off the fraction, so 0.0456 s becomes 45 ms. Without a connection the result
    // lies far above AbsurdPing, so the ping rule treats it as unusable at once.
    return server ? static_cast<int>(server->PingSeconds() * 1000.0f) : NoConnectionPing;
}

void PingTracker::UpdatePingHudDisplay(int ping) {
    auto* display = Display.Get();
    if (!display) return;
    display->SetPing(ping);
    display->SetLatencySeverity(CalculateSeverity(ping), GetPingDisplayType());
}

void PingTracker::OnDestroy() {
    // Cleared only while it still refers to this tracker, so the late destruction of an old one
    // cannot wipe out its successor.
    if (g_instance.Get() == this) g_instance = {};
}

// Upper bounds are inclusive and tested in ascending order, so the thresholds must rise. With the
// defaults, 80 gives 0, 81 gives 0.3, 200 gives 0.6 and 201 gives 1.
float PingTracker::CalculateSeverity(int ping) const {
    if (ping <= GreatPing) return 0.0f;
    if (ping <= OkPing) return 0.3f;
    if (ping <= MehPing) return 0.6f;
    return 1.0f;
}

PingTracker::DisplayType PingTracker::GetPingDisplayType(const std::string& showPing) {
    if (showPing == "always") return DisplayType::AlwaysShow;
    if (showPing == "never") return DisplayType::NeverShow;
    if (showPing == "high") return DisplayType::ShowIfBad;
    Engine::Log::Error("PingTracker: Unknown ping display type string: " + showPing);
    return DisplayType::ShowIfBad;
}

// The timer adds up unbroken bad frames and one good frame resets it. It counts from -1, so with
// the default limit of 5 it takes about 6 seconds of bad ping to fire. It is updated before the
// early return below.
bool PingTracker::CheckIfShouldDisconnectDueToPing(int ping, float frameSeconds) {
    if (ping >= DisconnectPing)
        _secondsWithBadPing += frameSeconds;
    else
        _secondsWithBadPing = -1.0f;
    // An installed IsConnected replaces the layer's own answer, just as ElapsedTimeInMatch below
    // replaces the manager's clock.
    const bool connected = IsConnected ? IsConnected() : (Layer() && Layer()->IsConnected());
    if (!connected || !MatchService::IsInMatch()) return true;
    float elapsed = 0.0f;
    if (ElapsedTimeInMatch)
        elapsed = ElapsedTimeInMatch();
    else if (auto* manager = MatchManager::Current())
        elapsed = manager->ElapsedTimeInMatch();
    // With neither a clock nor a manager, elapsed stays 0, and the default 10-second minimum then
    // holds back the slow rule. The absurd-ping test ignores both times.
    return (elapsed >= MinimumSecondsInMatchForDisconnect && _secondsWithBadPing >= MinTimeToDisconnectIfPingIsBad) ||
           ping > AbsurdPing;
}

bool PingTracker::CheckIfShouldDisconnectDueToLackOfServerFrameUpdate(uint32_t serverFrame, double now) {
    // The stored frame is a signed 64-bit -1 at first, which no 32-bit frame can equal. The first
    // call therefore records the time and cannot report a stall.
    if (static_cast<int64_t>(serverFrame) != _lastServerFrame) {
        _lastServerFrame = serverFrame;
        _lastServerFrameUpdateTime = now;
    }
    return now - _lastServerFrameUpdateTime > ServerFrameUpdateMaxTimeInSeconds;
}

void PingTracker::RaiseDisconnectedFromMatch(int ping) {
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IRuvoPingTrackerListener>(
        [ping](IRuvoPingTrackerListener& l) { l.OnDisconnectedFromMatch(ping); });
}

void PingTracker::PerformDisconnectReconnect() {
    if (_alreadyDisconnecting) return;
    // Set before anything else, so a call that comes back here through the hooks below returns at
    // once.
    _alreadyDisconnecting = true;
    _secondsWithBadPing = -1.0f;
    MatchServiceHooks::RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::BadConnection);
    Engine::Destroy(&GetGameObject());
    if (OfferReconnect) OfferReconnect();
    // The ping is read afresh after the match has been removed, so listeners get NoConnectionPing
    // if the connection is gone by then.
    RaiseDisconnectedFromMatch(GetPingInMilliseconds());
}

void PingTracker::Update() {
    auto* layer = Layer();
    if (!layer || !layer->IsClient() || !MatchService::EnvironmentIsClientOnly()) {
        // A process that is not purely a client has no ping to judge, so the display is told to
        // stay hidden and no rule runs.
        if (auto* display = Display.Get()) display->SetLatencySeverity(0.0f, DisplayType::NeverShow);
        return;
    }
    _lastPingMilliSec = GetPingInMilliseconds();
    UpdatePingHudDisplay(_lastPingMilliSec);
    const double now = Engine::Time::RealtimeSinceStartup();
    // Tested after the HUD update, so the display stays current while the tracker waits to be
    // destroyed.
    if (_alreadyDisconnecting) return;
    if (CheckIfShouldDisconnectDueToPing(_lastPingMilliSec, Engine::Time::UnscaledDeltaTime()) ||
        CheckIfShouldDisconnectDueToLackOfServerFrameUpdate(layer->ServerFrame(), now))
        PerformDisconnectReconnect();
}

}  // namespace Ruvo::Match::Ping
