/*
 * Keeps one process-wide record of the road, moved by the server's replies, the ad manager's
 * events and a timer for the cycle's end. The reply handlers store their data first and resolve
 * the matching promise afterwards, so whoever waits on it reads finished data. The cycle's end is
 * kept as an absolute game time, from which the time left is worked out on demand. Ending a cycle
 * only resets the count and tells the listeners; CurrentCycleTimeLeft moves the end forward and
 * sets the next timer.
 */
#include "services/ads/RewardedVideoRoadLogicManager.h"

#include <cmath>
#include <memory>

#include "backend/Quindle.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/pemrik/TweenUtils.h"
#include "services/ads/IronSourceManager.h"

namespace Ruvo::Ads {

namespace {

// The bool exists only for its initialiser: the comma expression registers the reset handler
// during static initialisation, then yields true.
const bool g_resetRegisteredRewardedVideoRoadLogicManager = (Engine::Runtime::AddResetHandler("RewardedVideoRoadLogicManager", [] {
                                  RewardedVideoRoadLogicManager::ResetForTesting();
                              }),
                              true);

}  // namespace

void RewardedVideoRoadLogicManager::ResetForTesting() {
    State() = Data();
    _subscribed = false;
    OnCycleEnded.Clear();
    OnRewardedVideoRoadVideoWatched.Clear();
    OnRewardedVideoRoadVideoSkipped.Clear();
}

// Searches by id, not by position, and gives null for an unknown id. The pointer goes into the
// stored list, so it must not be kept across HandleRewards, which replaces that list.
const RewardedVideoRoadLogicManager::RewardedVideoRoadRewards* RewardedVideoRoadLogicManager::Reward(int rewardId) {
    for (const auto& row : State().rewards)
        if (row.reward_id == rewardId) return &row;
    return nullptr;
}

void RewardedVideoRoadLogicManager::Initialize() {
    auto& s = State();
    if (s.initialized) {
        Engine::Log::Info("Rewarded video road logic manager already initialized");
        return;
    }
    // Set before the requests go out, so a second call returns early even while replies are
    // outstanding.
    s.initialized = true;
    auto* lobby = Harlo::Quindle::Lobby::QuindleLobbyClient::Main();
    if (!lobby) {
        Engine::Log::Error("Rewarded video road: no lobby to ask");
    } else {
        lobby->SendRequest(std::make_shared<GetRewardedVideoRoadStatusRequest>())
            .Done([](const GetRewardedVideoRoadStatusResponse& status) { HandleStatus(status); },
                  [](const Engine::Error& error) {
                      Engine::Log::Error("Rewarded video road status failed: " + Engine::ErrorMessage(error));
                      // Whoever waits for the generic data goes on after a failed request too; the
                      // active promise stays unresolved.
                      State().genericDataLoaded.Resolve();
                  });
        lobby->GQL<RewardedVideoRoadRewards>(RewardsQuery)
            .Done(
                [](const Harlo::Quindle::GQL::GQLResponse<RewardedVideoRoadRewards>& reply) {
                    HandleRewards(reply.items.value_or(std::vector<RewardedVideoRoadRewards>{}));
                },
                [](const Engine::Error& error) {
                    Engine::Log::Error("Rewarded video road rewards failed: " + Engine::ErrorMessage(error));
                });
    }
    // Once per process: a reinitialisation does not follow the ad manager twice.
    if (!_subscribed) {
        _subscribed = true;
        IronSourceManager::OnRewardedVideoWatched.Add([](IronSourceManager::RewardedVideoType type) {
            if (type != IronSourceManager::RewardedVideoType::RewardedRoad) return;
            // Counted before the event, so listeners already read the new number.
            State().videosWatched++;
            OnRewardedVideoRoadVideoWatched.Invoke();
        });
        IronSourceManager::OnRewardedVideoSkipped.Add([](IronSourceManager::RewardedVideoType type) {
            if (type == IronSourceManager::RewardedVideoType::RewardedRoad) OnRewardedVideoRoadVideoSkipped.Invoke();
        });
    }
}

void RewardedVideoRoadLogicManager::AllowReinitialization() {
    auto& s = State();
    s.active = Engine::Promise<void>();
    s.genericDataLoaded = Engine::Promise<void>();
    s.rewardsLoaded = Engine::Promise<void>();
    s.initialized = false;
    // A timer still running no longer matches the generation, so the old cycle's end cannot clear
    // the next account's count.
    s.timerGeneration++;
    s.endTimerPending = false;
}

void RewardedVideoRoadLogicManager::HandleStatus(const GetRewardedVideoRoadStatusResponse& status) {
    auto& s = State();
    if (!status.IsSuccess()) {
        Engine::Log::Error("Rewarded video road status error " + std::to_string(static_cast<int>(status.status)) +
                           ": " + status.reason.value_or(""));
    } else if (status.is_active && status.is_active_android) {
        if (status.cycle_duration <= 0) {
            // A cycle of no length cannot be caught up with (a division by zero): no road.
            Engine::Log::Error("Rewarded video road: cycle_duration is " + std::to_string(status.cycle_duration) +
                               ", the road stays inactive");
        } else {
            s.videosWatched = status.videos_watched;
            s.currentCycleEndTime = Engine::Time::GameTime() + status.time_left_for_cycle;
            s.cycleDuration = status.cycle_duration;
            StartCycleEndTimer(status.time_left_for_cycle);
            if (s.active.IsPending()) s.active.Resolve();
        }
    }
    // Reached on every outcome, an error or an inactive road included: this promise says that an
    // answer came, the active one that there is a road.
    if (s.genericDataLoaded.IsPending()) s.genericDataLoaded.Resolve();
}

void RewardedVideoRoadLogicManager::HandleRewards(const std::vector<RewardedVideoRoadRewards>& rows) {
    auto& s = State();
    std::vector<RewardedVideoRoadRewards> rewards;
    for (const auto& row : rows) {
        bool repeated = false;
        // The first row of an id wins and the reply's order is kept: ids 1, 2, 2, 3 leave three
        // rows.
        for (const auto& kept : rewards) repeated = repeated || kept.reward_id == row.reward_id;
        if (repeated) {
            Engine::Log::Error("Rewarded video road: reward " + std::to_string(row.reward_id) + " is listed twice");
            continue;
        }
        rewards.push_back(row);
    }
    // An empty reply leaves no rewards, and DidCompleteRoad is then true at once (0 >= 0).
    s.rewards = std::move(rewards);
    if (s.rewardsLoaded.IsPending()) s.rewardsLoaded.Resolve();
}

float RewardedVideoRoadLogicManager::CurrentCycleTimeLeft() {
    auto& s = State();
    if (!s.initialized) Engine::Log::Error("Must initialize first");
    if (s.cycleDuration <= 0) return 0.0f;  // no active cycle
    const double now = Engine::Time::GameTime();
    if (s.currentCycleEndTime < now) {
        // The end passed before its timer fired this frame: that end is run now, since the
        // timer set below replaces it.
        if (s.endTimerPending) CycleEnded();
        // Rounding up gives the fewest whole cycles that bring the end to now or later. With the
        // end at 1000, a duration of 300 and now at 1650, ceil(650 / 300) = 3 moves the end to
        // 1900, and 250 seconds are left.
        const double cycles = std::ceil((now - s.currentCycleEndTime) / s.cycleDuration);
        s.currentCycleEndTime += cycles * s.cycleDuration;
        StartCycleEndTimer(s.currentCycleEndTime - now);
    }
    return static_cast<float>(s.currentCycleEndTime - now);
}

void RewardedVideoRoadLogicManager::StartCycleEndTimer(double seconds) {
    // A replaced timer is not cancelled: if timer 2 follows timer 1, the first still fires, finds
    // generation 2 in the state and does nothing.
    const int generation = ++State().timerGeneration;
    State().endTimerPending = true;
    Pemrik::TWeener::TweenUtils::Timer(static_cast<float>(seconds)).Done([generation] {
        if (State().timerGeneration == generation) CycleEnded();
    });
}

void RewardedVideoRoadLogicManager::CycleEnded() {
    // Cleared before the event: a listener asking for the time left could otherwise find the timer
    // still pending and end the cycle again from inside this call, without stopping.
    State().endTimerPending = false;
    State().videosWatched = 0;
    OnCycleEnded.Invoke();
}

}  // namespace Ruvo::Ads
