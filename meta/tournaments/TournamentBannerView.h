#pragma once
// The banner carousel at the top of the tournaments screen: one banner picture at a time, in
// the banners' `order` (lowest first, equal orders as given), moving on every 7 s, on an arrow
// or on a left or right swipe with a slide-and-fade swap, with one dot per banner (the current
// one opaque). A tap opens the tournament the banner points to (its online target, else its
// local one) through OnBannerClicked. A banner picture that fails to arrive leaves the previous
// picture shown while the index and the dots move on.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/game/RuvoSceneBehaviour.h"
#include "meta/lobby/widgets/SwipeTrigger.h"
#include "meta/tournaments/TournamentMessages.h"

class TournamentBannerView : public RuvoSceneBehaviour {
public:
    using TournamentBanner = Ruvo::OutOfMatch::Screens::Tournaments::TournamentBanner;

    static constexpr float UNSELECTED_DOT_ALPHA = 0.5f;
    static constexpr float DOT_FADE_DURATION = 0.5f;
    static constexpr float AUTO_SCROLL_DURATION = 7.0f;
    static constexpr float IMAGE_FADE_DURATION = 0.5f;

    Engine::Handle<Engine::UI::Image> image;
    Engine::Handle<Engine::UI::CanvasGroup> canvasGroup;
    float tweenOffsetPixels = 100.0f;
    float tweenInOutDuration = 0.6f;
    Engine::Handle<Engine::UI::RectTransform> animationTargetTransform;
    std::string dotTemplate;  // a registered template whose root carries a canvas group
    Engine::Handle<Engine::GameObject> dotsContainer;
    Engine::Handle<Engine::UI::Button> scrollLeftButton;
    Engine::Handle<Engine::UI::Button> scrollRightButton;
    Engine::Handle<Ruvo::Lobby::SwipeTrigger> swipeTrigger;
    std::string loadedSprite;
    TournamentBanner currentBanner;
    std::vector<TournamentBanner> banners;
    std::vector<Engine::Handle<Engine::UI::CanvasGroup>> dots;
    int currentBannerIndex = 0;
    Engine::Sequence swapSequence;
    Engine::RoutineHandle swapTimer;
    bool isAnimating = false;

    // The tournaments screen's opening of a banner's tournament (its id).
    std::function<void(const std::string& tournamentId)> OnBannerClicked;

    void Awake() override;
    void OnDestroy() override;

    void Initialize(const std::vector<TournamentBanner>& newBanners);
    bool GetIsBannersExist() const { return !banners.empty(); }

    // -1 or +1; nothing while a swap runs.
    void Scroll(int direction);
    void OnSwiped(Ruvo::Lobby::SwipeTrigger::SwipeDirection direction);
    void OnBannerTapped();

private:
    void RegisterListeners();
    void RemoveListeners();
    void SetArrowsActive(bool active);
    void StartAutoScrollWait();
    Engine::Routine AutoScrollWait();
    void SetBanner(const TournamentBanner& banner, bool forward);
    void Swap(bool forward);
    void FadeDot(size_t index, float alpha);

    bool _listening = false;
    Engine::CallbackId _tapListener = 0;
    Engine::CallbackId _swipeListener = 0;
    Engine::CallbackId _leftListener = 0;
    Engine::CallbackId _rightListener = 0;
    uint64_t _bannerRequest = 0;   // counts the banners set; a picture of an earlier one is dropped
    Engine::Sequence _fadeInSequence;  // the first banner's fade-in
};
