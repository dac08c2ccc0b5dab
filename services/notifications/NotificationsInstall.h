#pragma once
// The local notifications behind the start-up's load step, the account's pass-used call and a
// tournament enrolment's start reminder: the persistent manager is made at the first load.
// Idempotent; the client only.
namespace Ruvo::PushNotifications {

void InstallLocalNotifications();

}  // namespace Ruvo::PushNotifications
