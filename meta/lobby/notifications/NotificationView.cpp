/*
 * Shows a banner and takes it away again by one of two routes. Show resets the view, fills in the
 * texts, then either hands a generic banner to the notification animation or runs a fade timer for
 * friend and party banners. The generation counter ties Show, HideImmediately and the timer
 * callbacks together: a callback acts only while its number is still the current one.
 */
#include "meta/lobby/notifications/NotificationView.h"

#include "foundation/pemrik/TweenUtils.h"

namespace Ruvo::UI::FriendNotifications {

const char* NotificationTypeName(NotificationType type) {
    switch (type) {
        case NotificationType::GenericNotification: return "GenericNotification";
        case NotificationType::FriendNotification: return "FriendNotification";
        case NotificationType::PartyNotification: return "PartyNotification";
    }
    return "Unknown";
}

void NotificationView::Show(const std::string& title, const std::string& friendName, NotificationType type) {
    // Retires a fade still running for the previous banner, so its callbacks can neither dim nor
    // hide the new one.
    HideImmediately();
    if (auto* t = _titleText.Get()) t->SetText(title);
    if (auto* t = _friendNameText.Get()) t->SetText(friendName);
    GetGameObject().SetActive(true);
    if (type == NotificationType::GenericNotification) {
        if (auto* a = _notificationAnimation.Get()) a->Animate();
        return;
    }
    if (auto* g = _canvasGroup.Get()) g->SetAlpha(1.0f);
    const unsigned generation = ++_timerGeneration;
    // The timer may outlive the view, so its callbacks look the view up through a handle.
    Engine::Handle<NotificationView> self(this);
    auto timer = Pemrik::TWeener::TweenUtils::Timer(_displayDuration, this);
    timer.Update([self, generation](float p) {
        auto* view = self.Get();
        if (!view || view->_timerGeneration != generation) return;
        // Progress p becomes the alpha that is left: 0.25 gives 0.75.
        if (auto* g = view->_canvasGroup.Get()) g->SetAlpha(1.0f - p);
    });
    timer.Then([self, generation] {
        auto* view = self.Get();
        if (!view || view->_timerGeneration != generation) return;
        view->GetGameObject().SetActive(false);
        view->_currentTweenPromise.reset();
    });
    _currentTweenPromise = timer;
}

void NotificationView::HideImmediately() {
    ++_timerGeneration;
    if (_currentTweenPromise) _currentTweenPromise->Stop();
    _currentTweenPromise.reset();
    GetGameObject().SetActive(false);
}

void NotificationView::AnimateOut() {
    if (auto* a = _notificationAnimation.Get()) a->AnimateOut();
    _currentTweenPromise.reset();
}

}  // namespace Ruvo::UI::FriendNotifications
