#pragma once
// The local notifications behind the start-up's load step and the account's pass-used call:
// the persistent manager is made at the first load. Idempotent; the client only.
namespace Ruvo::PushNotifications {

void InstallLocalNotifications();

}  // namespace Ruvo::PushNotifications
