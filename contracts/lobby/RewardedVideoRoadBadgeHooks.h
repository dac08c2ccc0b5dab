#pragma once
// What the rewarded-video road's pop-up asks of the lobby menu: its road badge redrawn after a
// paid road video or a cycle end (LobbyMenuManager.UpdateRewardedVideoRoadNotifications; the
// count comes from LobbyMenuHooks::RewardedVideoRoadNotificationCount). Installed by the lobby
// menu; until then it logs once and does nothing.
#include <functional>

#include "contracts/shell/UnbuiltStartupStep.h"

class RewardedVideoRoadBadgeHooks {
public:
    static inline std::function<void()> UpdateRewardedVideoRoadNotifications = [] {
        Contracts::NoteUnbuiltStartupStep("lobby: rewarded-video road badge refresh");
    };
};
