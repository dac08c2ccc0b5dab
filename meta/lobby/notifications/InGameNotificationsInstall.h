#pragma once
// The client's one in-game banner owner, made in code with its three views (generic, friend,
// party) and the template each generic banner is copied from. Persistent; client only.
namespace Ruvo::UI::FriendNotifications {

inline constexpr const char* NotificationManagerObjectName = "NotificationManagerCanvas";
inline constexpr const char* GenericNotificationTemplate = "UI/GenericNotificationView";

// Makes the manager unless one exists; nothing on the dedicated server. Idempotent.
void CreateInGameNotificationManager();

}  // namespace Ruvo::UI::FriendNotifications
