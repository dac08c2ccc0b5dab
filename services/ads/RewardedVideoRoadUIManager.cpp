/*
 * Drives the lobby's rewarded-video pop-up, with the road's state held in
 * RewardedVideoRoadLogicManager and the ads run by IronSourceManager. Opening activates the
 * pop-up, then InitializeUI rebuilds the milestone records if they are stale and RefreshUI pushes
 * them to the controllers and asks for a scroll. Update carries the countdown and that scroll from
 * frame to frame. Received gems play the claim on the milestone remembered by the last refresh and
 * refresh the strip a second later, while a cycle end marks it stale. Awake subscribes to these
 * events and OnDestroy must undo it, as the callbacks hold `this`.
 */
#include "services/ads/RewardedVideoRoadUIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "backend/utils/ListenerUtils.h"
#include "contracts/lobby/LobbyRewardHooks.h"
#include "contracts/lobby/RewardedVideoRoadBadgeHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/client/input/UserTouchManager.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "services/ads/IronSourceManager.h"
#include "services/ads/RewardedVideoRoadLogicManager.h"

namespace Ruvo::Ads {

namespace {

using Road = RewardedVideoRoadLogicManager;
using Pemrik::TWeener::TweenUtils;
using Pemrik::Utils::PromiseUtils;
using Harlo::Quindle::Utils::ListenerUtils;

// The comma expression registers the reset during static initialization and then yields true, so
// the constant exists only for that side effect.
const bool g_resetRegisteredRewardedVideoRoadUIManager =
    (Engine::Runtime::AddResetHandler("RewardedVideoRoadUIManager", [] { RewardedVideoRoadUIManager::ResetForTesting(); }),
     true);

// Pads to at least two digits without cutting longer values: 7 gives "07" and 123 gives "123".
std::string TwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

// Fills "{0}", "{1}", ... of `format` with `values`.
std::string FillRoadFormat(std::string format, const std::vector<std::string>& values) {
    for (size_t k = 0; k < values.size(); ++k) {
        const std::string slot = "{" + std::to_string(k) + "}";
        // The search resumes behind the inserted value, so a value that contains its own slot
        // cannot loop forever. A later pass still sees earlier insertions: a first value holding
        // "{1}" would have that part filled by the second value.
        for (size_t at = format.find(slot); at != std::string::npos; at = format.find(slot, at + values[k].size()))
            format.replace(at, slot.size(), values[k]);
    }
    return format;
}

// 3t² − 2t³ on [0, 1], clamped outside.
float RoadEaseInOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void NotifyRoad(const std::string& text) {
    UI::FriendNotifications::InGameNotificationManager::Notify(UI::FriendNotifications::NotificationType::GenericNotification, "", text);
}

// True also implies that the ads manager exists, which the watch button's callback relies on when
// it uses the instance without a check.
bool VideoAvailable() {
    auto* ads = IronSourceManager::Instance();
    return ads && ads->IsRewardedVideoAvailable();
}

// Reward ids start at 1, so with 2 videos watched the next payment is that of reward 3. Past the
// last reward there is none and the result is 0.
int NextMilestoneGems() {
    const auto* reward = Road::Reward(Road::VideosWatched() + 1);
    return reward ? reward->gems : 0;
}

}  // namespace

// ---- milestone ----

void RewardedVideoMilestoneController::Initialize(bool isClaimed, int prizeAmount, bool isLastMilestone) {
    // A refresh arriving during the claim is dropped, not queued. The looks come right at the
    // claim's end, from the amount and flag that PlayAnimation stored.
    if (_isAnimationg) return;
    _claimedShown = isClaimed;
    for (auto& element : _unclaimedElements)
        if (auto* object = element.Get()) object->SetActive(!isClaimed);
    for (auto& element : _claimedElements)
        if (auto* object = element.Get()) object->SetActive(isClaimed);
    for (auto& image : _prizeImages)
        if (auto* i = image.Get()) i->SetSprite(isLastMilestone ? _bigGemsSprite : _smallGemsSprite);
    if (auto* text = _amountText.Get()) text->SetText("+" + std::to_string(prizeAmount));
    if (auto* slider = _slider.Get()) {
        // Sets the bar to full or empty without raising the slider's change event. The last
        // milestone hides its bar.
        slider->SetValueWithoutNotify(isClaimed ? 1.0f : 0.0f);
        slider->GetGameObject().SetActive(!isLastMilestone);
    }
    if (auto* container = _prizeContainer.Get()) {
        // The scale is written in both cases, so a controller reused for an ordinary milestone
        // goes back to 1 from the enlarged 1.3.
        const float scale = isLastMilestone ? _bigMilestoneScaleMultiplier : 1.0f;
        container->GetTransform().SetLocalScale({scale, scale, scale});
    }
    if (auto* animator = _animator.Get()) animator->SetBool("IsRewardClaimed", isClaimed);
}

Engine::Promise<void> RewardedVideoMilestoneController::PlayAnimation(int prizeAmount, bool isLastMilestone) {
    // Each run gets a fresh promise, because the one from an earlier claim may already be
    // resolved.
    _claimAnimation = Engine::Promise<void>();
    _isAnimationg = true;
    _animatedAmount = prizeAmount;
    _animatedIsLast = isLastMilestone;
    if (auto* animator = _animator.Get()) animator->SetTrigger("ClaimingReward");
    // The claim clip's end calls back; its length is the controller's.
    Engine::Handle<RewardedVideoMilestoneController> self(this);
    // The handle covers a milestone destroyed during the wait, and the flag check keeps a claim
    // that has already been finished through the public callback from being finished twice.
    PromiseUtils::WaitSeconds(CLAIM_ANIMATION_DURATION, this).Done([self] {
        if (auto* milestone = self.Get(); milestone && milestone->_isAnimationg)
            milestone->InitializeMilestoneInAnimationCallback();
    });
    return _claimAnimation;
}

void RewardedVideoMilestoneController::InitializeMilestoneInAnimationCallback() {
    // The flag has to drop before Initialize, which would otherwise return at once and leave the
    // milestone looking unclaimed. The local copy keeps hold of this run's promise even if a
    // handler starts another claim and replaces the member.
    _isAnimationg = false;
    auto done = _claimAnimation;
    if (done.IsPending()) done.Resolve();
    Initialize(true, _animatedAmount, _animatedIsLast);
}

// ---- pop-up ----

void RewardedVideoRoadUIManager::ResetForTesting() {
    // Only the two statics need this; the other state lives and dies with the scene object.
    _isInitializationRequired = false;
    _instance = nullptr;
}

void RewardedVideoRoadUIManager::Awake() {
    _instance = this;
    if (auto* close = _closeButton.Get())
        close->OnClick().AddListener([this] { AnimateInCloseRewardedVideoRoadPopupClickedCallback(); });
    const auto gems = IronSourceManager::OnGemsReceived.Add([this](int gems) { OnGemsReceived(gems); });
    const auto available =
        IronSourceManager::OnRewardedVideoAvailabilityChanged.Add([this](bool on) { OnAvailabilityChanged(on); });
    const auto cycle = Road::OnCycleEnded.Add([this] { OnCycleEnded(); });
    // Each remover captures its own subscription id by value, so OnDestroy can run the list
    // without knowing the events behind it.
    _unsubscribe = {[gems] { IronSourceManager::OnGemsReceived.Remove(gems); },
                    [available] { IronSourceManager::OnRewardedVideoAvailabilityChanged.Remove(available); },
                    [cycle] { Road::OnCycleEnded.Remove(cycle); }};
}

void RewardedVideoRoadUIManager::OnDestroy() {
    for (auto& unsubscribe : _unsubscribe) unsubscribe();
    _unsubscribe.clear();
    // Releases the touch listener as well, whose callback captures this object.
    StopScroll();
    // Cleared only if this object is still the registered one; a successor whose Awake ran first
    // keeps its place.
    if (_instance.Get() == this) _instance = nullptr;
    RuvoSceneBehaviour::OnDestroy();
}

// An inactive parent also counts as closed, since the whole hierarchy is asked and not just the
// pop-up's own flag.
bool RewardedVideoRoadUIManager::IsOpen() const {
    auto* popup = _popup.Get();
    return popup && popup->ActiveInHierarchy();
}

int RewardedVideoRoadUIManager::NotificationCount() {
    // With 5 rewards and 2 videos watched the badge shows 3; the floor keeps it at 0 if the
    // watched count ever exceeds the rewards.
    return std::max(0, Road::RewardCount() - Road::VideosWatched());
}

void RewardedVideoRoadUIManager::ActivatePopup() {
    auto* popup = _popup.Get();
    if (!popup) return;
    // Must come before InitializeUI: RefreshUI does nothing while the pop-up is inactive, so the
    // strip would keep its old looks.
    popup->SetActive(true);
    if (auto* background = _background.Get(); background && _canvasGroup.Get())
        TweenUtils::AnimateIn(*this, background->GetTransform(), *_canvasGroup.Get()).Done();
    InitializeUI();
    SendRewardedVideoOfferedEventIfNeeded();
    if (auto* container = _milestonesContainer.Get())
        if (auto* rect = container->GetComponent<Engine::UI::RectTransform>())
            Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    _timerRunning = true;
    // Writes the time at once, so the text left from an earlier opening isn't shown until the next
    // Update.
    if (auto* text = _timeLeftText.Get()) text->SetText(FormatTimeLeft(Road::CurrentCycleTimeLeft()));
}

void RewardedVideoRoadUIManager::InitializeUI() {
    StopScroll();
    // The count starts at -1, so the first call builds the strip. Later calls rebuild only when
    // the number of rewards changed or a cycle ended; otherwise the existing milestones are reused
    // and their claimed flags change only through PlayClaimAnimation.
    if (_totalVideos != Road::RewardCount() || _isInitializationRequired) Rebuild();
    RefreshUI();
}

void RewardedVideoRoadUIManager::Rebuild() {
    const int total = Road::RewardCount();
    _totalVideos = total;
    if (auto* container = _milestonesContainer.Get()) {
        // Destruction walks a local copy of the child list, so it does not depend on the
        // container's list staying unchanged meanwhile.
        const auto children = container->Children();
        for (auto* child : children) Engine::Destroy(child);
    }
    _rewardedVideoDatas.clear();
    for (const auto& reward : Road::Rewards()) {
        auto* object = Engine::SceneManager::Instantiate(_milestoneTemplate, _milestonesContainer.Get());
        RewardedVideoData data;
        data.RewardedVideoController = object ? object->GetComponent<RewardedVideoMilestoneController>() : nullptr;
        data.PriceAmount = reward.gems;
        // Ids are 1-based while the watched count starts at 0: with 2 videos watched, rewards 1
        // and 2 are claimed and reward 3 is not.
        data.IsClaimed = reward.reward_id - 1 < Road::VideosWatched();
        data.IsLastMilestone = reward.reward_id == total;
        _rewardedVideoDatas[reward.reward_id] = data;
    }
    // With no rewards the flag stays as it was, so a rebuild asked for by a cycle end is tried
    // again at the next InitializeUI.
    if (!_rewardedVideoDatas.empty()) _isInitializationRequired = false;
}

void RewardedVideoRoadUIManager::RefreshUI() {
    if (!IsOpen()) return;
    SetWatchButtonEnabled(VideoAvailable() && !Road::DidCompleteRoad());
    for (auto& [id, data] : _rewardedVideoDatas)
        if (auto* controller = data.RewardedVideoController.Get())
            controller->Initialize(data.IsClaimed, data.PriceAmount, data.IsLastMilestone);
    // Aims at the milestone claimed last: 3 for 3 videos watched. With none watched it takes 1, as
    // there is no milestone 0.
    _scrollTargetId = std::max(Road::VideosWatched(), 1);
    _scrollPending = true;  // the strip scrolls one frame later, once its layout is in place
    const int total = Road::RewardCount();
    if (auto* tier = _tierText.Get()) tier->SetText(FillRoadFormat(NEXT_STEP_TEXT_FORMAT, {std::to_string(total)}));
    if (auto* big = _bigMilestone.Get()) {
        const auto* last = Road::Reward(total);
        big->Initialize(total == Road::VideosWatched(), last ? last->gems : 0, true);
    }
    // Remembers which milestone the next video pays. PlayClaimAnimation uses this stored id, so it
    // finds the right one even when the watched count has already moved on.
    _lastVideoWatchedID = Road::VideosWatched() + 1;
}

void RewardedVideoRoadUIManager::SetWatchButtonEnabled(bool enabled) {
    if (auto* graphics = _watchButtonGraphics.Get()) graphics->UpdateButtonVisualState(enabled);
}

void RewardedVideoRoadUIManager::RewardedVideoButtonClickedCallback() {
    // Availability is tested first, so the notification with the waiting time appears only when an
    // ad is ready but the road is complete.
    if (!VideoAvailable()) return;
    if (Road::DidCompleteRoad()) {
        int hours = 0, minutes = 0;
        float seconds = 0;
        GetCycleTime(hours, minutes, seconds);
        // Whole minutes only, with the seconds dropped: 3725 seconds left reads "01:05" for no
        // one, but "01:02", as 3725 is 1 hour, 2 minutes and 5 seconds.
        NotifyRoad(FillRoadFormat(VIDOES_AVAILABLE_IN_NOTIFICATION_FORMAT, {TwoDigits(hours), TwoDigits(minutes)}));
        return;
    }
    // The button is disabled once the video starts; a later availability change or refresh decides
    // when it is enabled again.
    if (IronSourceManager::Instance()->ShowRewardedVideo(IronSourceManager::RewardedVideoType::RewardedRoad,
                                                         NextMilestoneGems(), nullptr, nullptr))
        SetWatchButtonEnabled(false);
    else
        NotifyRoad(NO_AVAILABLE_VIDOES_NOTIFICATION);
}

void RewardedVideoRoadUIManager::AnimateInCloseRewardedVideoRoadPopupClickedCallback() {
    auto* background = _background.Get();
    auto* canvas = _canvasGroup.Get();
    // Without the objects to animate the pop-up closes immediately, so a missing scene reference
    // can't leave it open.
    if (!background || !canvas) {
        CloseRewardedVideoRoadPopup();
        return;
    }
    Engine::Handle<RewardedVideoRoadUIManager> self(this);
    // The pop-up stays active, and so counts as open, until the animation is done; the handle
    // covers an object destroyed before then.
    TweenUtils::AnimateOut(*this, background->GetTransform(), *canvas).Done([self] {
        if (auto* road = self.Get()) road->CloseRewardedVideoRoadPopup();
    });
}

void RewardedVideoRoadUIManager::CloseRewardedVideoRoadPopup() {
    // Update returns early for a closed pop-up, so a running scroll would never reach its own end
    // and its touch listener would stay registered.
    StopScroll();
    _timerRunning = false;
    if (auto* popup = _popup.Get()) popup->SetActive(false);
}

void RewardedVideoRoadUIManager::GetCycleTime(int& hours, int& minutes, float& seconds) {
    const float t = Road::CurrentCycleTimeLeft();
    // Splits by taking out whole hours, then whole minutes: 3725.5 gives 1 hour, leaves 125.5,
    // gives 2 minutes and leaves 5.5 seconds.
    hours = static_cast<int>(std::floor(t / 3600.0f));
    minutes = static_cast<int>(std::floor((t - 3600.0f * hours) / 60.0f));
    seconds = t - 3600.0f * hours - 60.0f * minutes;
}

std::string RewardedVideoRoadUIManager::FormatTimeLeft(float t) {
    const int hours = static_cast<int>(std::floor(t / 3600.0f));
    const int minutes = static_cast<int>(std::floor((t - 3600.0f * hours) / 60.0f));
    const float seconds = t - 3600.0f * hours - 60.0f * minutes;
    // Rounding follows the split and touches the seconds alone, with no carry into the minutes:
    // 3725.5 gives "01:02:06".
    return FillRoadFormat(TIME_FORMAT, {TwoDigits(hours), TwoDigits(minutes), TwoDigits(static_cast<int>(std::lround(seconds)))});
}

void RewardedVideoRoadUIManager::SendRewardedVideoOfferedEventIfNeeded() {
    // A listener that throws a standard exception is logged here, so it cannot interrupt the
    // opening of the pop-up or the handling of an availability change.
    try {
        if (Road::DidCompleteRoad() || !VideoAvailable()) return;
        const int gems = NextMilestoneGems();
        ListenerUtils::ExecuteListener<IronSourceManager::IRewardedVideoOfferedListener>(
            [&](IronSourceManager::IRewardedVideoOfferedListener& l) { l.OnRewardedVideoOffered("rewarded_video_road", gems, 0); });
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Failed sending rewarded_video_offered event: ") + e.what());
    }
}

// ---- the strip's scroll ----

void RewardedVideoRoadUIManager::StartScrollTo(int milestoneId) {
    // Ends the previous scroll first, so at most one touch listener is registered at a time.
    StopScroll();
    auto* scroll = _scrollRect.Get();
    const auto it = _rewardedVideoDatas.find(milestoneId);
    auto* controller = it == _rewardedVideoDatas.end() ? nullptr : it->second.RewardedVideoController.Get();
    if (!scroll || !controller) return;
    auto* milestone = controller->GetGameObject().GetComponent<Engine::UI::RectTransform>();
    auto* content = scroll->Content();
    auto* viewport = scroll->Viewport();
    float target = 0.0f;
    if (milestone && content && viewport) {
        // Turns the milestone's x into a 0 to 1 scroll position over the width that overflows the
        // viewport. With padding 20, content 1000, viewport 600 and x 220 the target is (220 - 20)
        // / 400 = 0.5. Content that fits leaves the target at 0, which also avoids dividing by
        // zero, and milestones near the end clamp to 1.
        const float padding = _layoutGroup.Get() ? static_cast<float>(_layoutGroup->Padding().left) : 0.0f;
        const float span = content->Size().x - viewport->Size().x;
        if (span > 0.0f) target = std::clamp((milestone->LocalPosition().x - padding) / span, 0.0f, 1.0f);
    }
    _scrollTarget = target;
    _listeningToTouches = true;
    _touchId = Match::UserTouchManager::OnTouchStarted().Add([this] { _hasScreenTouchedByPlayer = true; });
    _hasScreenTouchedByPlayer = false;
    _scrollStartTime = Engine::Time::GameTime();
    _scrollStartPosition = scroll->HorizontalNormalizedPosition();
    _scrolling = true;
}

void RewardedVideoRoadUIManager::StepScroll() {
    auto* scroll = _scrollRect.Get();
    const double now = Engine::Time::GameTime();
    // The player's touch takes the strip over from the animation. FOCUS_SPEED is used as a
    // duration in seconds.
    if (!scroll || _hasScreenTouchedByPlayer || now >= _scrollStartTime + FOCUS_SPEED) {
        StopScroll();  // where it stands: no snap to the target
        return;
    }
    // The factor 2 maps the 0.5 seconds of FOCUS_SPEED onto 0 to 1, so the two must change
    // together. After 0.125 seconds t is 0.25 and the eased share is 0.15625; from 0 towards 0.5
    // the strip stands at 0.078125.
    const float eased = RoadEaseInOut(static_cast<float>((now - _scrollStartTime) * 2.0));
    scroll->SetHorizontalNormalizedPosition(_scrollStartPosition + (_scrollTarget - _scrollStartPosition) * eased);
}

// Can be called at any time, scrolling or not: the listening flag says whether _touchId holds a
// registration that still has to be removed.
void RewardedVideoRoadUIManager::StopScroll() {
    _scrolling = false;
    _scrollPending = false;
    if (_listeningToTouches) {
        Match::UserTouchManager::OnTouchStarted().Remove(_touchId);
        _listeningToTouches = false;
    }
}

void RewardedVideoRoadUIManager::Update() {
    if (!IsOpen()) return;
    if (_timerRunning)
        if (auto* text = _timeLeftText.Get()) text->SetText(FormatTimeLeft(Road::CurrentCycleTimeLeft()));
    // A pending scroll takes its start position in one Update and makes its first step in a later
    // one.
    if (_scrolling) {
        StepScroll();
    } else if (_scrollPending) {
        _scrollPending = false;
        StartScrollTo(_scrollTargetId);
    }
}

// ---- events ----

void RewardedVideoRoadUIManager::OnGemsReceived(int) {
    // The account is requested even when the pop-up is closed or its strip is stale; the gem count
    // passed in is not used.
    if (auto* accounts = Account::ClientServices::AccountManager())
        accounts->GetAccountWithTransaction(true, UI::ReceivedResourcesOrigin::RewardedVideoRoad, {}, false, "Menu");
    PromiseUtils::WaitSeconds(0.5f, this).Done([] { LobbyRewardHooks::ShowPendingAnnouncement("Menu"); });
    // After a cycle end the strip still shows the old cycle, so no claim is played on it; the next
    // opening rebuilds it.
    if (_isInitializationRequired) return;
    RewardedVideoRoadBadgeHooks::UpdateRewardedVideoRoadNotifications();
    // Has to run before InitializeUI, whose refresh moves _lastVideoWatchedID on to the following
    // milestone.
    PlayClaimAnimation();
    Engine::Handle<RewardedVideoRoadUIManager> self(this);
    // One second outlasts the 0.5-second claim, so the milestone no longer ignores Initialize when
    // the refresh arrives.
    PromiseUtils::WaitSeconds(1.0f, this).Done([self] {
        if (auto* road = self.Get()) road->InitializeUI();
    });
}

void RewardedVideoRoadUIManager::PlayClaimAnimation() {
    auto it = _rewardedVideoDatas.find(_lastVideoWatchedID);
    if (it == _rewardedVideoDatas.end()) return;
    auto& data = it->second;
    auto* controller = data.RewardedVideoController.Get();
    if (auto* marker = _flyingResourcesSource.Get(); marker && controller)
        marker->GetTransform().SetPosition(controller->GetGameObject().GetTransform().Position());
    // Recorded in the data too, because the refresh after the claim normally reuses these records
    // without a rebuild and would show the milestone unclaimed again.
    data.IsClaimed = true;
    if (controller) controller->PlayAnimation(data.PriceAmount, data.IsLastMilestone).Done();
    // The road's last claim is shown twice, on the strip and on the separate big milestone, with
    // the same amount.
    if (Road::DidCompleteRoad())
        if (auto* big = _bigMilestone.Get()) big->PlayAnimation(data.PriceAmount, data.IsLastMilestone).Done();
}

void RewardedVideoRoadUIManager::OnAvailabilityChanged(bool available) {
    // Nothing is lost while closed, as ActivatePopup asks for the availability itself.
    if (!IsOpen()) return;
    SetWatchButtonEnabled(available && !Road::DidCompleteRoad());
    if (available) SendRewardedVideoOfferedEventIfNeeded();
}

void RewardedVideoRoadUIManager::OnCycleEnded() {
    // The flag is static, so the request to rebuild outlives this object and reaches a later
    // instance. It is set before the closing starts, and the old milestones stay in place during
    // the animation.
    _isInitializationRequired = true;
    if (IsOpen()) AnimateInCloseRewardedVideoRoadPopupClickedCallback();
    RewardedVideoRoadBadgeHooks::UpdateRewardedVideoRoadNotifications();
}

}  // namespace Ruvo::Ads
