/*
 * Shows one portrait with an optional badge and reports clicks on it. The initializers choose the
 * picture and bind the button, and a click clears the badge and raises an event shared by all
 * controllers, with the portrait id telling listeners which one was meant.
 */
#include "meta/lobby/portraits/PortraitController.h"

#include "engine/core/Runtime.h"
#include "meta/lobby/portraits/AccountPortraitsManager.h"

namespace Ruvo::OutOfMatch::AccountPortraits {
namespace {

Engine::CallbackList<const std::string&>& ClickedEvent() {
    static Engine::CallbackList<const std::string&> event;
    return event;
}

[[maybe_unused]] const bool g_resetRegisteredPortraitController = [] {
    Engine::Runtime::AddResetHandler("PortraitController", [] { ClickedEvent().Clear(); });
    return true;
}();

}  // namespace

Engine::CallbackList<const std::string&>& PortraitController::OnPortraitClickedEvent() { return ClickedEvent(); }

void PortraitController::Awake() { UpdateBadge(0); }

void PortraitController::OnDestroy() {
    // The listener captures this, so it must be removed before the controller goes away, as the
    // button may outlive it.
    if (auto* button = _button.Get(); button && _bound) button->OnClick().RemoveListener(_clickListener);
    _bound = false;
}

void PortraitController::InitializeSimple(const std::string& portraitId) {
    // A portrait already set is not loaded again, while an empty id goes through each time to show
    // the default.
    if (portraitId != _portraitId || portraitId.empty()) SetPortraitImageByPortraitId(portraitId);
    // Initializing may happen repeatedly; the flag keeps one listener, so one click raises one
    // event.
    if (auto* button = _button.Get(); button && !_bound) {
        _clickListener = button->OnClick().AddListener([this] { OnPortraitClicked(); });
        _bound = true;
    }
}

void PortraitController::InitializeWithNotifications(const std::string& portraitId, int count) {
    UpdateBadge(count);
    InitializeSimple(portraitId);
}

void PortraitController::UpdateBadge(int count) {
    if (auto* badge = _badgeUi.Get()) badge->UpdateNotificationCounter(count);
}

void PortraitController::SetPortraitImageByPortraitId(const std::string& portraitId) {
    auto* display = _loadedImageDisplay.Get();
    const std::string url = portraitId.empty() ? std::string() : AccountPortraitsManager::GetPortraitImageUrl(portraitId);
    if (!url.empty()) {
        // Remembered only when a picture address was found.
        _portraitId = portraitId;
        if (display) display->TryShowImage(url);
        return;
    }
    if (display) display->SetSprite(AccountPortraitsManager::GetDefaultPortrait());
}

void PortraitController::OnPortraitClicked() {
    UpdateBadge(0);
    ClickedEvent().InvokeGuarded("PortraitController: OnPortraitClicked", _portraitId);
}

}  // namespace Ruvo::OutOfMatch::AccountPortraits
