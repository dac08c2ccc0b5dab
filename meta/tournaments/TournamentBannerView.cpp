/*
 * Runs a carousel of banner pictures. Initialize sorts the banners, builds the dots, starts the
 * auto-scroll wait and fades in the first picture. After that the wait, the arrows and the swipes
 * go through Scroll, which moves the index and the dots and has SetBanner fetch the picture; Swap
 * plays only once that picture has arrived. Two pieces of state keep overlapping work apart:
 * _bannerRequest numbers the requests so that a late picture is dropped, and isAnimating turns
 * scrolls away while a swap runs. Callbacks that reach the view hold it through a handle and check
 * it first.
 */
#include "meta/tournaments/TournamentBannerView.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "foundation/game/scene/TransformExtensions.h"
#include "meta/utils/ImageDownloadUtils.h"

namespace {

using Ruvo::OutOfMatch::Utils::ImageDownloadUtils;

// No start value is passed: the getter supplies the group's current alpha, so a fade begins from
// wherever the group stands.
Engine::Tween FadeGroup(Engine::UI::CanvasGroup* group, float to, float duration) {
    return Engine::Tween::To<float>([group] { return group->Alpha(); }, [group](const float& a) { group->SetAlpha(a); },
                                    to, duration)
        .SetTarget(group);
}

Engine::Tween SlideX(Engine::UI::RectTransform* rect, float to, float duration) {
    // The setter reads y again on each step, so only x is tweened and a change of height made
    // meanwhile is kept.
    return Engine::Tween::To<float>([rect] { return rect->AnchoredPosition().x; },
                                    [rect](const float& x) { rect->SetAnchoredPosition({x, rect->AnchoredPosition().y}); },
                                    to, duration)
        .SetTarget(rect);
}

}  // namespace

void TournamentBannerView::Awake() {
    RuvoSceneBehaviour::Awake();
    // Invisible until a picture is there to show; the first fade-in or a swap raises the alpha
    // again.
    if (auto* group = canvasGroup.Get()) group->SetAlpha(0.0f);
    RegisterListeners();
}

void TournamentBannerView::OnDestroy() {
    RemoveListeners();
    swapSequence.Kill();
    _fadeInSequence.Kill();
    RuvoSceneBehaviour::OnDestroy();
}

void TournamentBannerView::RegisterListeners() {
    // The flag pairs each registration with one removal: a second call would overwrite the stored
    // ids and leave the first listeners without a way to remove them.
    if (_listening) return;
    _listening = true;
    Engine::Handle<TournamentBannerView> self(this);
    if (auto* trigger = swipeTrigger.Get()) {
        _tapListener = trigger->Clicked.Add([self] {
            if (auto* view = self.Get()) view->OnBannerTapped();
        });
        _swipeListener = trigger->Swiped.Add([self](Ruvo::Lobby::SwipeTrigger::SwipeDirection direction) {
            if (auto* view = self.Get()) view->OnSwiped(direction);
        });
    }
    if (auto* left = scrollLeftButton.Get())
        _leftListener = left->OnClick().AddListener([self] {
            if (auto* view = self.Get()) view->Scroll(-1);
        });
    if (auto* right = scrollRightButton.Get())
        _rightListener = right->OnClick().AddListener([self] {
            if (auto* view = self.Get()) view->Scroll(1);
        });
}

void TournamentBannerView::RemoveListeners() {
    // Reached from OnDestroy and from an Initialize without banners, so a second call has to do
    // nothing.
    if (!_listening) return;
    _listening = false;
    if (auto* trigger = swipeTrigger.Get()) {
        trigger->Clicked.Remove(_tapListener);
        trigger->Swiped.Remove(_swipeListener);
    }
    if (auto* left = scrollLeftButton.Get()) left->OnClick().RemoveListener(_leftListener);
    if (auto* right = scrollRightButton.Get()) right->OnClick().RemoveListener(_rightListener);
}

void TournamentBannerView::SetArrowsActive(bool active) {
    if (auto* left = scrollLeftButton.Get()) left->GetGameObject().SetActive(active);
    if (auto* right = scrollRightButton.Get()) right->GetGameObject().SetActive(active);
}

void TournamentBannerView::Initialize(const std::vector<TournamentBanner>& newBanners) {
    // What the earlier banners left running: their wait, their swap and its picture.
    if (swapTimer.Valid()) StopRoutine(swapTimer);
    swapTimer = {};
    swapSequence.Kill();
    // Otherwise only the last callback of a swap clears this flag; left set after the kill above,
    // it would block Scroll for good.
    isAnimating = false;
    // Outdates a picture still downloading for the earlier banners, so its arrival starts no swap.
    ++_bannerRequest;
    // A swap killed halfway leaves the slide off centre, so x goes back to 0 while y is kept.
    if (auto* rect = animationTargetTransform.Get()) rect->SetAnchoredPosition({0.0f, rect->AnchoredPosition().y});
    if (auto* group = canvasGroup.Get()) group->SetAlpha(0.0f);
    if (auto* container = dotsContainer.Get()) Ruvo::Utils::TransformExtensions::DestroyChildren(container->GetTransform());
    dots.clear();
    banners = newBanners;
    if (banners.empty()) {
        Engine::Log::Error("Tournament banners initialized with 0 banners");
        SetArrowsActive(false);
        RemoveListeners();
        return;
    }
    // Stable, so equal orders keep the order they were given in: orders 2, 1, 1 become the two 1s
    // as given, then the 2.
    std::stable_sort(banners.begin(), banners.end(),
                     [](const TournamentBanner& a, const TournamentBanner& b) { return a.order < b.order; });
    const bool several = banners.size() > 1;
    SetArrowsActive(several);
    if (several) {
        StartAutoScrollWait();
        for (size_t i = 0; i < banners.size(); ++i) {
            Engine::GameObject* dot = Engine::SceneManager::Instantiate(dotTemplate, dotsContainer.Get());
            auto* group = dot ? dot->GetComponent<Engine::UI::CanvasGroup>() : nullptr;
            if (dot && !group) group = dot->AddComponent<Engine::UI::CanvasGroup>();
            if (group) group->SetAlpha(i == 0 ? 1.0f : UNSELECTED_DOT_ALPHA);
            // Added even when the group is null, so that a dot's index stays equal to its banner's
            // index; FadeDot skips the empty handle.
            dots.emplace_back(group);
        }
    }
    currentBannerIndex = 0;
    currentBanner = banners.front();
    ++_bannerRequest;
    _fadeInSequence.Kill();
    ImageDownloadUtils::DownloadAndFadeImage(currentBanner.banner_image_url, image.Get(), _fadeInSequence,
                                             IMAGE_FADE_DURATION, canvasGroup.Get())
        .Done([] {}, [](const Engine::Error& error) {
            Engine::Log::Warning("Tournament banner picture not shown: " + Engine::ErrorMessage(error));
        });
    if (_fadeInSequence.IsActive()) RegisterSequence(_fadeInSequence);
}

void TournamentBannerView::StartAutoScrollWait() {
    if (swapTimer.Valid()) StopRoutine(swapTimer);
    swapTimer = {};
    // No wait is started while the object is inactive in the hierarchy; swapTimer then stays
    // empty.
    if (!GetGameObject().ActiveInHierarchy()) return;
    swapTimer = StartRoutine(AutoScrollWait());
}

Engine::Routine TournamentBannerView::AutoScrollWait() {
    co_await Engine::WaitForSeconds{AUTO_SCROLL_DURATION};
    // Cleared before Scroll, because Scroll restarts the wait and would otherwise stop the very
    // routine it is being called from.
    swapTimer = {};
    Scroll(1);
}

void TournamentBannerView::FadeDot(size_t index, float alpha) {
    if (index >= dots.size()) return;
    if (auto* group = dots[index].Get()) FadeGroup(group, alpha, DOT_FADE_DURATION);
}

void TournamentBannerView::Scroll(int direction) {
    // The flag is set when a swap starts, not when its picture is requested, so a scroll during
    // the download is still accepted and replaces that request.
    if (isAnimating) return;
    // One banner (or none) does not move: its arrows are hidden and it has no wait running.
    if (banners.size() < 2) return;
    // Any accepted scroll, by hand or by the timer, starts the full wait afresh, so a banner just
    // chosen by hand is not moved on by the old timer.
    StartAutoScrollWait();
    const int count = static_cast<int>(banners.size());
    const int step = direction >= 0 ? 1 : -1;
    // Adding count before the second remainder keeps the index in range going backwards, as %
    // gives a negative result for a negative left side. With 3 banners, index 0 and step -1 give
    // (-1 + 3) % 3 = 2, and index 2 and step 1 give 3 % 3 = 0.
    const int next = ((currentBannerIndex + step) % count + count) % count;
    FadeDot(static_cast<size_t>(currentBannerIndex), UNSELECTED_DOT_ALPHA);
    FadeDot(static_cast<size_t>(next), 1.0f);
    currentBannerIndex = next;
    SetBanner(banners[static_cast<size_t>(next)], direction >= 0);
}

void TournamentBannerView::SetBanner(const TournamentBanner& banner, bool forward) {
    currentBanner = banner;
    // The number is captured by the callback below; it matches the counter only while no later
    // banner has been set.
    const uint64_t request = ++_bannerRequest;
    Engine::Handle<TournamentBannerView> self(this);
    ImageDownloadUtils::DownloadImage(banner.banner_image_url)
        .Done(
            [self, request, forward](const std::string& sprite) {
                auto* view = self.Get();
                // A later banner asked for its own picture: this one would swap in over it.
                if (!view || view->_bannerRequest != request) return;
                view->loadedSprite = sprite;
                view->Swap(forward);
            },
            [](const Engine::Error& error) {
                Engine::Log::Warning("Tournament banner picture not shown: " + Engine::ErrorMessage(error));
            });
}

// Slides and fades the old picture out, changes the sprite while it is invisible, then brings the
// new one in from the opposite side. With the default 100 pixels and 0.6 s, a forward swap runs x
// from 0 to 100, jumps to -100 and returns to 0, taking 1.2 s in all. A backward swap mirrors the
// signs.
void TournamentBannerView::Swap(bool forward) {
    const float sign = forward ? 1.0f : -1.0f;
    isAnimating = true;
    swapSequence.Kill();
    auto* rect = animationTargetTransform.Get();
    auto* group = canvasGroup.Get();
    Engine::Handle<TournamentBannerView> self(this);
    Engine::Handle<Engine::UI::RectTransform> rectHandle(rect);
    Engine::Sequence sequence = Engine::Sequence::Create();
    if (rect) sequence.Append(SlideX(rect, sign * tweenOffsetPixels, tweenInOutDuration).SetEase(Engine::Ease::InCirc));
    if (group) {
        Engine::Tween out = FadeGroup(group, 0.0f, tweenInOutDuration).SetEase(Engine::Ease::Linear);
        // Join plays the fade alongside the slide; with no slide to join, the fade becomes a step
        // of its own.
        if (rect) sequence.Join(out); else sequence.Append(out);
    }
    // With nothing to animate, an interval keeps the same timing, so the sprite change and the
    // release of isAnimating still happen when they otherwise would.
    if (!rect && !group) sequence.AppendInterval(tweenInOutDuration);
    sequence.AppendCallback([self, rectHandle, sign] {
        auto* view = self.Get();
        if (!view) return;
        if (auto* picture = view->image.Get()) picture->SetSprite(view->loadedSprite);
        // A first picture that never arrived left the fade group's object off.
        if (auto* fadeGroup = view->canvasGroup.Get()) fadeGroup->GetGameObject().SetActive(true);
        if (auto* r = rectHandle.Get()) r->SetAnchoredPosition({-sign * view->tweenOffsetPixels, r->AnchoredPosition().y});
    });
    if (rect) sequence.Append(SlideX(rect, 0.0f, tweenInOutDuration).SetEase(Engine::Ease::OutCirc));
    if (group) {
        Engine::Tween in = FadeGroup(group, 1.0f, tweenInOutDuration).SetEase(Engine::Ease::Linear);
        if (rect) sequence.Join(in); else sequence.Append(in);
    }
    if (!rect && !group) sequence.AppendInterval(tweenInOutDuration);
    // Must stay the last step, as it lets Scroll work again.
    sequence.AppendCallback([self] {
        if (auto* view = self.Get()) view->isAnimating = false;
    });
    sequence.SetTarget(this);
    swapSequence = sequence;
    RegisterSequence(sequence);
}

// A right swipe moves forward, matching the forward swap that slides the old picture out to the
// right; other directions than left and right are ignored.
void TournamentBannerView::OnSwiped(Ruvo::Lobby::SwipeTrigger::SwipeDirection direction) {
    if (banners.size() < 2) return;
    if (direction == Ruvo::Lobby::SwipeTrigger::SwipeDirection::Right)
        Scroll(1);
    else if (direction == Ruvo::Lobby::SwipeTrigger::SwipeDirection::Left)
        Scroll(-1);
}

void TournamentBannerView::OnBannerTapped() {
    // The online id wins when both are set; a banner with neither leads nowhere and its tap is
    // ignored.
    const std::string& target = currentBanner.target_tournament_id.empty() ? currentBanner.target_local_tournament_id
                                                                           : currentBanner.target_tournament_id;
    if (target.empty()) return;
    if (OnBannerClicked)
        OnBannerClicked(target);
    else
        Engine::Log::Warning("Tournament banner tapped with no tournaments screen to open " + target);
}
