/*
 * Show swaps the button's listener for a global touch listener and Hide swaps them back, each
 * guarded by a flag so that a repeated call neither adds nor removes twice. Routines delay the
 * touch listener by a frame and the layout rebuild to the end of the frame, and the close
 * animation switches the container off in its callback. OnDestroy must release both listeners,
 * since the button and the touch event can outlive the tooltip.
 */
#include "meta/lobby/widgets/TooltipView.h"

#include "engine/ui/LayoutRebuilder.h"
#include "foundation/game/UserTouchManagerEvents.h"
#include "foundation/pemrik/TweenUtils.h"

namespace Ruvo::Lobby {

void TooltipView::Awake() {
    RuvoSceneBehaviour::Awake();
    _open = _isOpenByDefault;
    if (auto* container = _container.Get()) container->SetActive(_isOpenByDefault);
    BindOpening();
}

void TooltipView::OnDestroy() {
    StopListeningToTouches();
    UnbindOpening();
    RuvoSceneBehaviour::OnDestroy();
}

void TooltipView::BindOpening() {
    auto* button = _tooltipButton.Get();
    if (!button || _openingBound) return;
    Engine::Handle<TooltipView> self(this);
    _openListener = button->OnClick().AddListener([self] {
        if (auto* view = self.Get()) view->Show();
    });
    _openingBound = true;
}

void TooltipView::UnbindOpening() {
    if (!_openingBound) return;
    _openingBound = false;
    if (auto* button = _tooltipButton.Get()) button->OnClick().RemoveListener(_openListener);
}

void TooltipView::StopListeningToTouches() {
    // Listening has two stages, a waiting routine and then a registered callback; both are ended
    // here, so no late wait can register after a Hide.
    if (_touchWait.Valid()) StopRoutine(_touchWait);
    _touchWait = {};
    if (!_listeningToTouches) return;
    _listeningToTouches = false;
    UserTouchManagerEvents::OnTouchEnded.Remove(_touchListener);
}

void TooltipView::Show() {
    auto* container = _container.Get();
    if (!container) return;
    _open = true;
    container->SetActive(true);
    // Under an inactive parent only the state and the container change: no animation, no touch
    // listener, and the button stays bound.
    if (!GetGameObject().ActiveInHierarchy()) return;
    StartRoutine(RebuildAfterLateUpdate());
    if (auto* group = _canvasGroup.Get())
        Pemrik::TWeener::TweenUtils::AnimateIn(*this, container->GetTransform(), *group).Done();
    UnbindOpening();
    // A second Show would otherwise leave an earlier wait or listener behind.
    StopListeningToTouches();
    _touchWait = StartRoutine(CloseOnTouchFromNextFrame());
}

void TooltipView::Hide() {
    StopListeningToTouches();
    BindOpening();
    // Cleared before the animation starts, as its callback reads it to tell a finished close from
    // a reopening.
    _open = false;
    auto* container = _container.Get();
    if (!container) return;
    auto* group = _canvasGroup.Get();
    if (!group || !GetGameObject().ActiveInHierarchy()) {
        container->SetActive(false);
        return;
    }
    Engine::Handle<TooltipView> self(this);
    Pemrik::TWeener::TweenUtils::AnimateOut(*this, container->GetTransform(), *group).Done([self] {
        auto* view = self.Get();
        // Opened again while it was closing: it stays.
        if (!view || view->_open) return;
        if (auto* c = view->_container.Get()) c->SetActive(false);
    });
}

void TooltipView::SetTexts(const std::string& mainText, const std::string& subText) {
    if (auto* text = _text.Get()) text->SetText(mainText);
    if (auto* sub = _subText.Get()) sub->SetText(subText);
    if (GetGameObject().ActiveInHierarchy()) StartRoutine(RebuildAfterLateUpdate());
}

Engine::Routine TooltipView::RebuildAfterLateUpdate() {
    co_await Engine::EndOfFrame{};
    for (const auto& rect : _orderedRectTransformsToRecalculate)
        if (auto* r = rect.Get()) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
}

Engine::Routine TooltipView::CloseOnTouchFromNextFrame() {
    // Without this frame's delay the end of the touch that opened the tooltip could close it at
    // once.
    co_await Engine::NextFrame{};
    _touchWait = {};
    Engine::Handle<TooltipView> self(this);
    _touchListener = UserTouchManagerEvents::OnTouchEnded.Add([self] {
        if (auto* view = self.Get()) view->Hide();
    });
    _listeningToTouches = true;
}

}  // namespace Ruvo::Lobby
