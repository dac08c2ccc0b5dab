#pragma once
// The rewarded-video road's state: within a timed cycle the player may watch up to N road
// videos, the k-th paying the gems of the road's k-th milestone; when the cycle ends the count
// starts again at zero. The status comes from the lobby request "get_rewarded_video_road_status",
// the milestones from the table "rewarded_video_road_rewards"; the ad manager's watched and
// skipped road videos move it. Process-wide, main thread only; the lobby menu shows the road
// once `ActivePromise` resolves.
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Promise.h"

namespace Ruvo::Ads {

class RewardedVideoRoadLogicManager {
public:
    struct GetRewardedVideoRoadStatusResponse : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
        int32_t time_left_for_cycle = 0;
        int32_t cycle_duration = 0;
        int32_t videos_watched = 0;
        bool is_active = false;
        bool is_active_android = false;
        bool is_active_ios = false;
        QUINDLE_FIELDS_DERIVED(GetRewardedVideoRoadStatusResponse, Harlo::Quindle::Lobby::BaseQuindleLobbyResponse,
                               time_left_for_cycle, cycle_duration, videos_watched, is_active, is_active_android,
                               is_active_ios)
    };
    class GetRewardedVideoRoadStatusRequest
        : public Harlo::Quindle::Lobby::QuindleLobbyRequestOf<GetRewardedVideoRoadStatusRequest,
                                                              GetRewardedVideoRoadStatusResponse> {
    public:
        GetRewardedVideoRoadStatusRequest() : QuindleLobbyRequestOf("get_rewarded_video_road_status") {}
        QUINDLE_NO_FIELDS(GetRewardedVideoRoadStatusRequest)
    };
    struct RewardedVideoRoadRewards {
        int32_t reward_id = 0;
        int32_t gems = 0;
        QUINDLE_FIELDS(RewardedVideoRoadRewards, reward_id, gems)
    };

    static constexpr const char* RewardsQuery = "from rewarded_video_road_rewards";

    // Sends the status request and the rewards query together (once until AllowReinitialization)
    // and, once per process, follows the ad manager's road videos.
    static void Initialize();
    // Before an account swap: the next Initialize loads again.
    static void AllowReinitialization();

    // Seconds left in the current cycle; a cycle end that has passed moves the end forward by
    // whole cycles first (and sets the timer of the next end).
    static float CurrentCycleTimeLeft();

    // The milestones in the order of the reply (ids 1 to N), and the one of an id.
    static const std::vector<RewardedVideoRoadRewards>& Rewards() { return State().rewards; }
    static const RewardedVideoRoadRewards* Reward(int rewardId);
    static int RewardCount() { return static_cast<int>(State().rewards.size()); }
    static int VideosWatched() { return State().videosWatched; }
    static bool DidCompleteRoad() { return State().videosWatched >= RewardCount(); }
    static bool Initialized() { return State().initialized; }
    static Engine::Promise<void> ActivePromise() { return State().active; }
    static Engine::Promise<void> GenericDataLoaded() { return State().genericDataLoaded; }
    static Engine::Promise<void> RewardsLoaded() { return State().rewardsLoaded; }

    static inline Engine::CallbackList<> OnCycleEnded;
    static inline Engine::CallbackList<> OnRewardedVideoRoadVideoWatched;
    static inline Engine::CallbackList<> OnRewardedVideoRoadVideoSkipped;

    // What the replies do (Initialize sends the requests and hands the replies here).
    static void HandleStatus(const GetRewardedVideoRoadStatusResponse& status);
    static void HandleRewards(const std::vector<RewardedVideoRoadRewards>& rows);

    static void ResetForTesting();

private:
    struct Data {
        std::vector<RewardedVideoRoadRewards> rewards;
        int videosWatched = 0;
        double currentCycleEndTime = 0.0;  // game time
        int cycleDuration = 0;
        bool initialized = false;
        Engine::Promise<void> active;
        Engine::Promise<void> genericDataLoaded;
        Engine::Promise<void> rewardsLoaded;
        // Each timer carries the generation it was set in; a reinitialisation or a newer timer
        // makes older ones do nothing.
        int timerGeneration = 0;
        bool endTimerPending = false;  // the current timer has not fired yet
    };
    static Data& State() {
        static Data data;
        return data;
    }
    static void StartCycleEndTimer(double seconds);
    static void CycleEnded();
    static inline bool _subscribed = false;
};

}  // namespace Ruvo::Ads
