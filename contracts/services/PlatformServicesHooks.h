#pragma once
// What the client start-up asks of the platform services: analytics, the social network,
// install attribution, local notifications and the debugging console. Installed by the
// platform services; until then each passes (logged once).
#include <functional>
#include <string>

#include "contracts/shell/UnbuiltStartupStep.h"

class PlatformServicesHooks {
public:
    // The install-attribution service's customer user id (the login identity).
    static inline std::function<void(const std::string& customerUserId)> SetAttributionCustomerUserId =
        [](const std::string&) { Contracts::NoteUnbuiltStartupStep("attribution customer user id"); };
    // Creates the client analytics handler and registers it with the listener registry. The
    // start-up asks once per process.
    static inline std::function<void()> CreateAnalyticsHandler = [] {
        Contracts::NoteUnbuiltStartupStep("analytics handler");
    };
    // Initialises the social network component as soon as its instance exists.
    static inline std::function<void()> InitializeFacebookManager = [] {
        Contracts::NoteUnbuiltStartupStep("social network");
    };
    // LocalNotificationsManager.Initialize on its instance.
    static inline std::function<Engine::Promise<void>()> InitializeLocalNotifications = [] {
        return Contracts::UnbuiltStartupStep("local notifications");
    };
    // Starts the in-game debugging console.
    static inline std::function<void()> StartDebugConsole = [] { Contracts::NoteUnbuiltStartupStep("debug console"); };
};
