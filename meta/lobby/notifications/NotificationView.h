#pragma once
// One banner of the in-game notifications: a title and a second text (a player's name for
// friend and party news). A generic banner glides and fades out with the UI kit's notification
// animation, which then removes it; a friend or party banner fades over its display time and
// hides.
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "foundation/pemrik/TweenPromise.h"
#include "shell/ui/effects/NotificationAnimation.h"

namespace Ruvo::UI::FriendNotifications {

enum class NotificationType { GenericNotification = 0, FriendNotification = 1, PartyNotification = 2 };
const char* NotificationTypeName(NotificationType type);

class NotificationView : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> _titleText;
    Engine::Handle<Engine::UI::Text> _friendNameText;
    float _displayDuration = 5.0f;
    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::Handle<Ruvo::UI::NotificationAnimation> _notificationAnimation;

    void Show(const std::string& title, const std::string& friendName, NotificationType type);
    void HideImmediately();
    void AnimateOut();
    bool IsTimerRunning() const { return _currentTweenPromise.has_value(); }

private:
    std::optional<Pemrik::TWeener::TweenPromise> _currentTweenPromise;
    // Counts the display timers started, so a stopped one never hides a newer banner.
    unsigned _timerGeneration = 0;
};

}  // namespace Ruvo::UI::FriendNotifications
