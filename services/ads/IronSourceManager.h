#pragma once
// The client's one gateway to rewarded videos: it reads the ad settings from the backend table
// "ironsource_data", starts the platform's rewarded-video network with the release's app key,
// shows a video of one of three types at that type's placement and, when the network reports
// the reward earned, claims what the backend holds for the account ("claim_pending_ad_rewards")
// and adds it through the gain-resources flow. The rest of the game learns of every step
// through the events below and the three listener interfaces. One per client process, on a
// persistent object; the start-up chain calls Initialize. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"

namespace Engine {
class HttpClient;
}
namespace Engine::Platform {
class RewardedVideoNetwork;
}

namespace Ruvo::Ads {

class IronSourceManager : public Engine::Component {
public:
    enum class RewardedVideoType { Gems = 0, RuvoCoins = 1, RewardedRoad = 2 };

    struct IronsourceData {
        bool rewarded_videos_enabled = false;
        bool rewarded_videos_enabled_ios = false;
        bool rewarded_videos_enabled_android = false;
        std::string gems_video_placement;
        std::string ruvo_coins_video_placement;
        std::string rewarded_road_video_placement;
        int32_t ruvo_coins_reward = 0;
        int32_t ruvo_coins_reward_multiplier = 0;
        int32_t matches_required_for_ruvo_coins_video = 0;
        std::vector<std::string> pre_init_flags;
        QUINDLE_FIELDS(IronsourceData, rewarded_videos_enabled, rewarded_videos_enabled_ios,
                       rewarded_videos_enabled_android, gems_video_placement, ruvo_coins_video_placement,
                       rewarded_road_video_placement, ruvo_coins_reward, ruvo_coins_reward_multiplier,
                       matches_required_for_ruvo_coins_video, pre_init_flags)
    };
    struct PendingRewardData {
        int32_t ruvo_coins = 0;
        int32_t gems = 0;
        QUINDLE_FIELDS(PendingRewardData, ruvo_coins, gems)
    };

    // Each takes the type word, the gems and the coins.
    class IRewardedVideoOfferedListener {
    public:
        virtual ~IRewardedVideoOfferedListener() = default;
        virtual void OnRewardedVideoOffered(const std::string& type, int gems, int ruvoCoins) = 0;
    };
    class IStartedWatchingRewardedVideoListener {
    public:
        virtual ~IStartedWatchingRewardedVideoListener() = default;
        virtual void OnStartedWatchingRewardedVideo(const std::string& type, int gems, int ruvoCoins) = 0;
    };
    class IRewardedVideoRewardClaimedListener {
    public:
        virtual ~IRewardedVideoRewardClaimedListener() = default;
        virtual void OnRewardedVideoRewardClaimed(const std::string& type, int gems, int ruvoCoins) = 0;
    };

    static constexpr float RETRY_CLAIM_REWARDS_COOLDOWN = 2.0f;
    static constexpr const char* SettingsQuery = "from ironsource_data";
    static constexpr const char* ClaimEndpoint = "claim_pending_ad_rewards";

    static IronSourceManager* Instance() { return _instance.Get(); }
    // The client's one manager on a persistent object of its own (idempotent).
    static IronSourceManager* CreatePersistent();
    static IronsourceData& Settings() {
        static IronsourceData settings;
        return settings;
    }
    static bool Initialized() { return _initialized; }

    static inline Engine::CallbackList<int> OnGemsReceived;
    static inline Engine::CallbackList<int> OnRuvoCoinsReceived;
    static inline Engine::CallbackList<RewardedVideoType> OnRewardedVideoWatched;
    static inline Engine::CallbackList<RewardedVideoType> OnRewardedVideoSkipped;
    static inline Engine::CallbackList<bool> OnRewardedVideoAvailabilityChanged;
    // Opened and closed are raised on `IronSourceManagerEvents` (the sound manager listens there).

    void Initialize();
    bool IsRewardedVideoAvailable() const;
    bool IsRuvoCoinsRewardedVideoAvailable() const;
    bool ShowRewardedVideo(RewardedVideoType type, int reward, std::function<void()> clicked,
                           std::function<void()> closed);
    static std::string GetRewardedVideoStrType(RewardedVideoType type);
    static std::string GetVideoPlacementByType(RewardedVideoType type);
    static int GetRuvoCoinsVideoRewardValue(int earnedRuvoCoins);
    void ClaimRewardedVideoReward(bool retryIfFailed);

    // The platform network behind the manager (made when the settings arrive), for the window
    // that draws the placeholder and for tests.
    Engine::Platform::RewardedVideoNetwork* Network() const { return _network.get(); }
    // Where the network comes from: by default the backend's own HTTP client and address.
    static inline std::function<std::unique_ptr<Engine::Platform::RewardedVideoNetwork>()> MakeNetwork;

    // The settings as the row gives them: the platform switch folded into the master one.
    static IronsourceData StoredFromRow(const IronsourceData& row);

    IronSourceManager();
    ~IronSourceManager() override;
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    static void ResetForTesting();

private:
    Engine::Routine SendSettingsQueryWhenConnected();
    void OnSettingsStored();
    void SubscribeToNetwork();
    void OnVideoClosed();
    void GrantClaim(const PendingRewardData& reward);

    std::unique_ptr<Engine::Platform::RewardedVideoNetwork> _network;
    std::vector<std::function<void()>> _unsubscribe;
    Engine::Promise<void> _settingsLoaded;

    static inline Engine::Handle<IronSourceManager> _instance;
    static inline bool _initialized = false;
    static inline bool _initializing = false;
    static inline bool _gotVideoReward = false;
    static inline RewardedVideoType _lastVideoType = RewardedVideoType::Gems;
    static inline std::function<void()> _onRewardedClicked;
    static inline std::function<void()> _onRewardedClosed;
};

}  // namespace Ruvo::Ads
