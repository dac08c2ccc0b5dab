#pragma once
// The way helpers below the lobby show an in-game notification: the lobby's notification
// manager installs Notify when it starts; until then notifications go nowhere.
#include <functional>
#include <string>

namespace Ruvo::Utils {

enum class NotificationType { GenericNotification = 0, FriendNotification = 1, PartyNotification = 2 };

class InGameNotifications {
public:
    static inline std::function<void(NotificationType, const std::string& title, const std::string& message)> Notify;

    static void Show(NotificationType type, const std::string& title, const std::string& message) {
        if (Notify) Notify(type, title, message);
    }
};

}  // namespace Ruvo::Utils
