#pragma once
// What a reward claim needs of the lobby screens: the resource counters redrawn and a scene's
// pending announcements shown (LobbyMenuManager.UpdateResources,
// LobbyAnnouncementsManager.ShowPendingAnnouncement). Installed by the lobby subsystem; until
// then each logs and does nothing.
#include <functional>
#include <string>

#include "engine/core/Log.h"

class LobbyRewardHooks {
public:
    static inline std::function<void()> UpdateResources = [] {
        Engine::Log::Info("Lobby resources not refreshed (no lobby menu installed)");
    };
    static inline std::function<void(const std::string& targetScene)> ShowPendingAnnouncement =
        [](const std::string& scene) {
            Engine::Log::Info("Pending announcements of " + scene + " not shown (no lobby installed)");
        };
};
