#pragma once
// What the lobby menu asks of the out-of-match screens it opens or refreshes that other parts
// of the lobby, shop and ads install: the login messages overlay, the portraits' unseen count
// and the side bar portrait, the friends and character selection screens, the lobby's road
// panel, the promotion pop-ups and the rewarded-video road's lobby badge. Until installed each
// logs once and passes (a count of 0, a resolved promise).
#include <functional>
#include <string>

#include "contracts/shell/UnbuiltStartupStep.h"
#include "engine/core/Promise.h"

class LobbyMenuHooks {
public:
    // LoginMessagesManager.TryShowPendingMessages.
    static inline std::function<void()> TryShowPendingLoginMessages = [] {
        Contracts::NoteUnbuiltStartupStep("lobby: login messages overlay");
    };
    // AccountPortraitsNotificationsManager's cached count of unseen portraits.
    static inline std::function<int()> UnseenPortraitCount = [] {
        Contracts::NoteUnbuiltStartupStep("lobby: unseen portrait count");
        return 0;
    };
    // MenuSideBar.SetPortraitImage: the own portrait with its unseen-portraits badge.
    static inline std::function<Engine::Promise<void>()> ShowOwnSideBarPortrait = [] {
        return Contracts::UnbuiltStartupStep("lobby: side bar portrait");
    };
    // FriendsScreenManager.Load.
    static inline std::function<void()> OpenFriendsScreen = [] {
        Contracts::NoteUnbuiltStartupStep("lobby: friends screen");
    };
    // CharacterSelectionManager.Load(returnScene, tournamentMinimumLevel).
    static inline std::function<void(const std::string& returnScene, int tournamentMinimumLevel)>
        OpenCharacterSelection = [](const std::string&, int) {
            Contracts::NoteUnbuiltStartupStep("lobby: character selection");
        };
    // ProgressionRoadsPanelManager.UpdateRoadAndUI on the lobby's road panel.
    static inline std::function<void()> UpdateLobbyRoadsPanel = [] {
        Contracts::NoteUnbuiltStartupStep("lobby: road panel");
    };
    // The lobby's XP and star road reward counters after the flights reached them.
    static inline std::function<void()> UpdateXpRoadRewardsCounter = [] {
        Contracts::NoteUnbuiltStartupStep("lobby: xp road counter");
    };
    static inline std::function<void()> UpdateStarRoadRewardsCounter = [] {
        Contracts::NoteUnbuiltStartupStep("lobby: star road counter");
    };
    // PromoPopupManager: the promise of its offers query, and TryActivateNextPromoPopup.
    static inline std::function<Engine::Promise<void>()> PromoPopupsQueried = [] {
        return Contracts::UnbuiltStartupStep("lobby: promotion query");
    };
    static inline std::function<void()> TryActivateNextPromoPopup = [] {
        Contracts::NoteUnbuiltStartupStep("lobby: promotion pop-ups");
    };
    // The rewarded-video road's pop-up, and its lobby badge (UpdateRewardedVideoRoadNotifications).
    static inline std::function<void()> OpenRewardedVideoRoadPopup = [] {
        Contracts::NoteUnbuiltStartupStep("lobby: rewarded-video road pop-up");
    };
    static inline std::function<int()> RewardedVideoRoadNotificationCount = [] {
        Contracts::NoteUnbuiltStartupStep("lobby: rewarded-video road badge");
        return 0;
    };
};
