/*
 * Connects the start-up, account and tournament hooks to the notification manager by assigning
 * callbacks. Installing again just overwrites them with the same behaviour.
 */
#include "services/notifications/NotificationsInstall.h"

#include "contracts/services/PlatformServicesHooks.h"
#include "contracts/tournaments/TournamentEnrolmentHooks.h"
#include "meta/account/AccountManagerHooks.h"
#include "services/notifications/LocalNotificationsManager.h"

namespace Ruvo::PushNotifications {

void InstallLocalNotifications() {
    PlatformServicesHooks::InitializeLocalNotifications = [] {
        return LocalNotificationsManager::CreatePersistent()->Initialize();
    };
    // Unlike the load hook, this one and the tournament hook never create the manager: a call made
    // before the first load finds no instance and does nothing.
    Ruvo::Account::AccountManagerHooks::RegisterMatchPassesFullNotification = [] {
        if (auto* manager = LocalNotificationsManager::Instance()) manager->RegisterMatchPassesFullNotification();
    };
    TournamentEnrolmentHooks::RegisterTournamentStartedNotification = [](double secondsToStart, const std::string& name) {
        if (auto* manager = LocalNotificationsManager::Instance())
            manager->RegisterSpecificTournamentStartedNotification(secondsToStart, name);
    };
}

}  // namespace Ruvo::PushNotifications
