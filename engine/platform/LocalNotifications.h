#pragma once
// The platform's local notifications, served on the desktop: channels and scheduled
// notifications are kept in the preference store (so they outlive the process, as a phone
// keeps them), and a check once a frame delivers the due ones through `Delivered`, which the
// window shows. Cancelling removes every scheduled notification of the application. Main
// thread only.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/FrameLoop.h"

namespace Engine::Platform {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 0;
    bool showBadge = false;
    bool enableVibration = false;
    bool enableLights = false;
    bool canBypassDnd = false;
    bool lockScreenVisible = true;
};

struct LocalNotification {
    std::string channelId;
    std::string title;
    std::string text;
    std::chrono::system_clock::time_point fireTime;
    std::string smallIcon;
    std::string largeIcon;
    std::string color;
};

class LocalNotifications {
public:
    static constexpr const char* ChannelsKey = "platform.notifications.channels";
    static constexpr const char* ScheduledKey = "platform.notifications.scheduled";

    static void RegisterChannel(const NotificationChannel& channel);
    static std::vector<NotificationChannel> Channels();
    // Refused (false, logged) on a channel that was never registered.
    static bool Send(const LocalNotification& notification);
    static void CancelAll();
    static std::vector<LocalNotification> Scheduled();

    // Delivers every notification due by `now` (wall clock), in fire-time order, and forgets
    // them. The frame hook calls it with the engine's wall clock.
    static void DeliverDue(std::chrono::system_clock::time_point now);
    // The once-a-frame check (idempotent); Detach removes it.
    static void AttachToFrameLoop();
    static void DetachFromFrameLoop();

    static Engine::CallbackList<const LocalNotification&>& Delivered();
};

}  // namespace Engine::Platform
