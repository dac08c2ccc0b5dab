#pragma once
// The platform's rewarded-video network, served on the desktop by a placeholder: once
// initialised a video is always ready; a showing asks the ad server ("POST <server>/ads/showing"
// {app_key, user_id, placement}) for a showing id and its duration, plays the placeholder for
// that long (the `Showing` state that the window draws), then reports it complete
// ("POST <server>/ads/showing_complete" {showing_id}) and, when the server accepts, raises the
// reward. Closing before the end cancels: no reward. Events follow the network's order: opened,
// started, [reward earned], ended, closed. Time is the engine's unscaled time. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/FrameLoop.h"

namespace Engine {
class HttpClient;
}

namespace Engine::Platform {

struct RewardedVideoShowing {
    std::string showingId;
    std::string placement;
    double durationSeconds = 0;
    double elapsedSeconds = 0;
};

class RewardedVideoNetwork {
public:
    // `http` must outlive the network; `adServer` is the ad server's base address.
    RewardedVideoNetwork(HttpClient* http, std::string adServer);
    ~RewardedVideoNetwork();

    void SetMetaData(const std::string& name, const std::string& value) { _metaData[name] = value; }
    const std::map<std::string, std::string>& MetaData() const { return _metaData; }
    void SetUserId(const std::string& id) { _userId = id; }
    void SetDynamicUserId(const std::string& id) { _dynamicUserId = id; }
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits);
    // Logs what a misconfigured integration lacks (no app key, no ad server).
    bool ValidateIntegration() const;
    void OnApplicationPause(bool paused) { _paused = paused; }
    bool IsRewardedVideoAvailable() const { return _initialized && !_showing && !_requesting; }
    // False (and ShowFailed) when no video is ready.
    bool ShowRewardedVideo(const std::string& placement);
    // The player closes the video: early, it is cancelled without a reward.
    void CloseVideo();
    // The player clicks the video.
    void ClickVideo() {
        if (_showing) Clicked.InvokeGuarded("Rewarded video listener", _showing->placement);
    }
    const std::optional<RewardedVideoShowing>& Showing() const { return _showing; }
    // The network whose showing is on screen now, if any (the window draws it over the game and
    // takes the keys and clicks while it plays).
    static RewardedVideoNetwork* Playing() { return _playing; }

    // Advances the showing by `unscaledDeltaSeconds` (the frame hook does it each frame).
    void Tick(double unscaledDeltaSeconds);
    void AttachToFrameLoop();
    void DetachFromFrameLoop();

    Engine::CallbackList<> Opened;
    Engine::CallbackList<const std::string&> Clicked;
    Engine::CallbackList<> Closed;
    Engine::CallbackList<bool> AvailabilityChanged;
    Engine::CallbackList<> Started;
    Engine::CallbackList<> Ended;
    Engine::CallbackList<const std::string&> RewardEarned;
    Engine::CallbackList<const std::string&> ShowFailed;

private:
    void Finish(bool completed);
    HttpClient* _http;
    std::string _adServer;
    std::string _appKey;
    std::string _userId;
    std::string _dynamicUserId;
    std::map<std::string, std::string> _metaData;
    bool _initialized = false;
    bool _paused = false;
    bool _requesting = false;
    bool _completing = false;
    std::optional<RewardedVideoShowing> _showing;
    std::optional<HookId> _hook;
    std::shared_ptr<RewardedVideoNetwork*> _alive;
    static inline RewardedVideoNetwork* _playing = nullptr;
};

}  // namespace Engine::Platform
