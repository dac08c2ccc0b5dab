/*
 * Runs one rewarded video at a time through two server calls: one that opens a showing and one
 * that reports it complete. ShowRewardedVideo sends the first, its reply fills _showing, Tick
 * advances the clock, and Finish sends the second or cancels. The flags _requesting and
 * _completing cover the waits for the two replies, and with _showing they block a second video
 * meanwhile. The reply handlers reach the object through a weak pointer, since it may be destroyed
 * before a reply comes.
 */
#include "engine/platform/RewardedVideoNetwork.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/JsonBatchPoster.h"
#include "engine/http/HttpClient.h"

namespace Engine::Platform {
namespace {

// Gives nothing for a failed response, a body that does not parse, or JSON of another kind such as
// an array, so callers have a single failure case to handle.
std::optional<nlohmann::json> ReadObject(const HttpResponse& response) {
    if (!response.Ok()) return std::nullopt;
    try {
        auto j = nlohmann::json::parse(HttpBytesToString(response.body));
        if (j.is_object()) return j;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

RewardedVideoNetwork::RewardedVideoNetwork(HttpClient* http, std::string adServer)
    : _http(http), _adServer(std::move(adServer)), _alive(std::make_shared<RewardedVideoNetwork*>(this)) {
    while (!_adServer.empty() && _adServer.back() == '/') _adServer.pop_back();
}

RewardedVideoNetwork::~RewardedVideoNetwork() {
    *_alive = nullptr;
    // The static pointer is cleared only if it is ours: another network may have started playing
    // since.
    if (_playing == this) _playing = nullptr;
    DetachFromFrameLoop();
}

void RewardedVideoNetwork::Init(const std::string& appKey, const std::vector<std::string>&) {
    _appKey = appKey;
    const bool was = IsRewardedVideoAvailable();
    _initialized = true;
    // Raised only on the change to available, so a second Init, or one during a showing, stays
    // silent.
    if (!was && IsRewardedVideoAvailable()) AvailabilityChanged.InvokeGuarded("Rewarded video listener", true);
}

bool RewardedVideoNetwork::ValidateIntegration() const {
    bool ok = true;
    if (_appKey.empty()) {
        Log::Warning("Rewarded videos: no app key");
        ok = false;
    }
    if (_adServer.empty() || !_http) {
        Log::Warning("Rewarded videos: no ad server");
        ok = false;
    }
    return ok;
}

bool RewardedVideoNetwork::ShowRewardedVideo(const std::string& placement) {
    if (!IsRewardedVideoAvailable() || !_http || _adServer.empty()) {
        ShowFailed.InvokeGuarded("Rewarded video listener", std::string("no video ready"));
        return false;
    }
    // Set before the event, so a listener that asks sees no video available and a second show is
    // refused while the request is out.
    _requesting = true;
    AvailabilityChanged.InvokeGuarded("Rewarded video listener", false);
    const std::string user = _dynamicUserId.empty() ? _userId : _dynamicUserId;
    std::weak_ptr<RewardedVideoNetwork*> alive = _alive;
    _http->Send(JsonPostRequest(_adServer + "/ads/showing", {{"app_key", _appKey}, {"user_id", user}, {"placement", placement}}),
                [alive, placement](const HttpResponse& response) {
                    auto self = alive.lock();
                    if (!self || !*self) return;
                    RewardedVideoNetwork& n = **self;
                    n._requesting = false;
                    auto reply = ReadObject(response);
                    // A missing key reads as null through operator[], so it fails the type test
                    // just as a wrong type does.
                    if (!reply || !(*reply)["showing_id"].is_string() || !(*reply)["duration"].is_number()) {
                        n.ShowFailed.InvokeGuarded("Rewarded video listener",
                                                   response.Ok() ? std::string("the ad server's reply does not read")
                                                                 : response.error);
                        n.AvailabilityChanged.InvokeGuarded("Rewarded video listener", true);
                        return;
                    }
                    // A negative duration becomes 0, and such a showing completes on the next Tick
                    // that is not paused.
                    n._showing = RewardedVideoShowing{(*reply)["showing_id"].get<std::string>(), placement,
                                                      std::max(0.0, (*reply)["duration"].get<double>()), 0.0};
                    _playing = &n;
                    n.Opened.InvokeGuarded("Rewarded video listener");
                    n.Started.InvokeGuarded("Rewarded video listener");
                });
    return true;
}

void RewardedVideoNetwork::Tick(double dt) {
    // While the completion report is out, _showing is still set and past its end; without the
    // _completing test each frame would report it again.
    if (!_showing || _completing || _paused) return;
    _showing->elapsedSeconds += dt;
    if (_showing->elapsedSeconds >= _showing->durationSeconds) Finish(true);
}

void RewardedVideoNetwork::CloseVideo() {
    if (!_showing || _completing) return;
    // Closed at 9 of 15 seconds, the showing is cancelled and nothing is posted. Closing also
    // works while paused.
    Finish(_showing->elapsedSeconds >= _showing->durationSeconds);
}

void RewardedVideoNetwork::Finish(bool completed) {
    // Shared by both outcomes. The state is cleared before the events, so a listener of Ended or
    // Closed can already ask for the next video; availability is read after them and is then
    // reported as false.
    auto end = [this] {
        _showing.reset();
        if (_playing == this) _playing = nullptr;
        _completing = false;
        Ended.InvokeGuarded("Rewarded video listener");
        Closed.InvokeGuarded("Rewarded video listener");
        AvailabilityChanged.InvokeGuarded("Rewarded video listener", IsRewardedVideoAvailable());
    };
    if (!completed) {
        end();
        return;
    }
    _completing = true;
    // Copied because the reply handler needs the placement later, independently of _showing.
    const RewardedVideoShowing showing = *_showing;
    std::weak_ptr<RewardedVideoNetwork*> alive = _alive;
    _http->Send(JsonPostRequest(_adServer + "/ads/showing_complete", {{"showing_id", showing.showingId}}),
                [alive, showing, end](const HttpResponse& response) {
                    auto self = alive.lock();
                    if (!self || !*self) return;
                    RewardedVideoNetwork& n = **self;
                    auto reply = ReadObject(response);
                    // A reply without a status counts as -1, a refusal. The reward is raised
                    // before end(), which keeps it ahead of Ended and Closed.
                    if (reply && reply->value("status", -1) == 0)
                        n.RewardEarned.InvokeGuarded("Rewarded video listener", showing.placement);
                    else
                        Log::Warning("Rewarded videos: the ad server did not reward showing " + showing.placement);
                    end();
                });
}

void RewardedVideoNetwork::AttachToFrameLoop() {
    // A second hook would tick twice a frame and play the video at double speed.
    if (_hook) return;
    _hook = FrameLoop::AddHook(LoopPhase::EarlyUpdate, "rewarded videos", [this] { Tick(Engine::Time::UnscaledDeltaTime()); });
}

void RewardedVideoNetwork::DetachFromFrameLoop() {
    if (!_hook) return;
    FrameLoop::RemoveHook(*_hook);
    _hook.reset();
}

}  // namespace Engine::Platform
