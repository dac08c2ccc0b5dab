#pragma once
// The way helpers below the lobby show an in-game notification: the lobby's notification
// manager installs Notify when it starts; until then notifications go nowhere.
#include <functional>
#include <string>

#include "engine/core/Runtime.h"

namespace Ruvo::Utils {

enum class NotificationType { GenericNotification = 0, FriendNotification = 1, PartyNotification = 2 };

class InGameNotifications {
public:
    static inline std::function<void(NotificationType, const std::string& title, const std::string& message)> Notify;

    static void Show(NotificationType type, const std::string& title, const std::string& message) {
        if (Notify) Notify(type, title, message);
    }

private:
    // Installed by an object of one runtime: it ends with that runtime.
    static inline const bool _resetRegistered =
        (Engine::Runtime::AddResetHandler("InGameNotifications", [] { Notify = nullptr; }), true);
};

}  // namespace Ruvo::Utils
