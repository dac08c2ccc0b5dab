#pragma once
// The rewarded-video road's pop-up in the lobby: the milestones of the cycle on a horizontal
// strip (claimed up to the videos watched), a big last milestone, the cycle's time left and the
// watch button that shows a road video paying the next milestone's gems. Its lobby badge counts
// the videos left in the cycle. A paid road video plays the milestone's claim; a cycle end
// closes an open pop-up and rebuilds it at the next opening. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/game/RuvoSceneBehaviour.h"
#include "shell/ui/buttons/GenericButtonGraphics.h"

namespace Ruvo::Ads {

// One milestone's looks: claimed or not, its gems, and the claim animation.
class RewardedVideoMilestoneController : public Engine::Component {
public:
    // How long the claim plays before the milestone shows claimed.
    static constexpr float CLAIM_ANIMATION_DURATION = 0.5f;

    Engine::Handle<Engine::GameObject> _prizeContainer;
    Engine::Handle<Engine::UI::Slider> _slider;
    Engine::Handle<Engine::UI::Text> _amountText;
    Engine::Handle<Engine::Animator> _animator;
    std::vector<Engine::Handle<Engine::UI::Image>> _prizeImages;
    std::vector<Engine::Handle<Engine::GameObject>> _unclaimedElements;
    std::vector<Engine::Handle<Engine::GameObject>> _claimedElements;
    std::string _smallGemsSprite = "GemsSmall";
    std::string _bigGemsSprite = "GemsBig";
    float _bigMilestoneScaleMultiplier = 1.3f;

    // Skipped while the claim animation runs.
    void Initialize(bool isClaimed, int prizeAmount, bool isLastMilestone);
    Engine::Promise<void> PlayAnimation(int prizeAmount, bool isLastMilestone);
    // The claim animation's end.
    void InitializeMilestoneInAnimationCallback();

    bool IsAnimating() const { return _isAnimationg; }
    bool IsClaimedShown() const { return _claimedShown; }

private:
    bool _isAnimationg = false;
    bool _claimedShown = false;
    int _animatedAmount = 0;
    bool _animatedIsLast = false;
    Engine::Promise<void> _claimAnimation;
};

class RewardedVideoRoadUIManager : public RuvoSceneBehaviour {
public:
    struct RewardedVideoData {
        Engine::Handle<RewardedVideoMilestoneController> RewardedVideoController;
        int PriceAmount = 0;
        bool IsClaimed = false;
        bool IsLastMilestone = false;
    };

    static constexpr const char* TIME_FORMAT = "{0}:{1}:{2}";
    static constexpr const char* NEXT_STEP_TEXT_FORMAT = "<color=#FFFFFF>TIER</color><size=150%>{0}</size>";
    static constexpr const char* VIDOES_AVAILABLE_IN_NOTIFICATION_FORMAT = "More Vidoes will be available in {0}:{1}";
    static constexpr const char* NO_AVAILABLE_VIDOES_NOTIFICATION = "No available vidoe at the moment";
    static constexpr float FOCUS_SPEED = 0.5f;
    // The template each milestone of the strip is made from.
    static constexpr const char* MILESTONE_TEMPLATE = "RewardedVideoMilestone";

    // Scene references.
    Engine::Handle<Engine::GameObject> _popup;
    Engine::Handle<Engine::UI::Button> _watchButton;
    Engine::Handle<UI::GenericButtonGraphics> _watchButtonGraphics;
    Engine::Handle<Engine::UI::Button> _closeButton;
    Engine::Handle<Engine::GameObject> _background;
    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::Handle<Engine::GameObject> _flyingResourcesSource;
    Engine::Handle<Engine::UI::ScrollRect> _scrollRect;
    Engine::Handle<Engine::UI::HorizontalLayoutGroup> _layoutGroup;
    Engine::Handle<Engine::GameObject> _milestonesContainer;
    Engine::Handle<Engine::UI::Text> _timeLeftText;
    Engine::Handle<Engine::UI::Text> _tierText;
    Engine::Handle<RewardedVideoMilestoneController> _bigMilestone;
    std::string _milestoneTemplate = MILESTONE_TEMPLATE;

    static RewardedVideoRoadUIManager* Instance() { return _instance.Get(); }

    void ActivatePopup();
    void InitializeUI();
    void RefreshUI();
    void RewardedVideoButtonClickedCallback();
    void AnimateInCloseRewardedVideoRoadPopupClickedCallback();
    void CloseRewardedVideoRoadPopup();
    static void GetCycleTime(int& hours, int& minutes, float& seconds);
    // TIME_FORMAT of a time left in seconds: "00:59:60" for 3599.6 (the seconds rounded).
    static std::string FormatTimeLeft(float secondsLeft);
    // The lobby badge's count: the videos left in the cycle.
    static int NotificationCount();

    bool IsOpen() const;
    const std::map<int, RewardedVideoData>& Milestones() const { return _rewardedVideoDatas; }
    int LastVideoWatchedId() const { return _lastVideoWatchedID; }
    // The milestone the strip last scrolled to, and whether that scroll still runs.
    int ScrollTargetMilestone() const { return _scrollTargetId; }
    bool IsScrolling() const { return _scrolling; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    static void ResetForTesting();

private:
    void Rebuild();
    void SendRewardedVideoOfferedEventIfNeeded();
    void StartScrollTo(int milestoneId);
    void StepScroll();
    void StopScroll();
    void PlayClaimAnimation();
    void SetWatchButtonEnabled(bool enabled);
    void OnGemsReceived(int gems);
    void OnAvailabilityChanged(bool available);
    void OnCycleEnded();

    std::map<int, RewardedVideoData> _rewardedVideoDatas;
    int _lastVideoWatchedID = 0;
    bool _hasScreenTouchedByPlayer = false;
    int _totalVideos = -1;
    bool _timerRunning = false;
    bool _scrolling = false;
    bool _scrollPending = false;  // one frame before the scroll starts
    int _scrollTargetId = 0;
    float _scrollTarget = 0.0f;
    float _scrollStartPosition = 0.0f;
    double _scrollStartTime = 0.0;
    Engine::CallbackId _touchId{};
    bool _listeningToTouches = false;
    std::vector<std::function<void()>> _unsubscribe;

    static inline bool _isInitializationRequired = false;
    static inline Engine::Handle<RewardedVideoRoadUIManager> _instance;
};

}  // namespace Ruvo::Ads
