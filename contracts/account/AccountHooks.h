#pragma once
// What the shell needs of the account, economy and characters subsystem. Installed by its
// owner; until then they do nothing.
#include <functional>
#include <string>

class AccountHooks {
public:
    // ProgressionRoadsManager.ResetData(): drops the cached road data.
    static inline std::function<void()> ResetProgressionRoads = [] {};
    // RuvanSkinsManager.ResetMatchPlayerSkinIds().
    static inline std::function<void()> ResetMatchPlayerSkinIds = [] {};
    // RuvanSkinsManager.RegisterSkinIdForMatchPlayerId(playerId, skinId).
    static inline std::function<void(int playerId, const std::string& skinId)> RegisterSkinIdForMatchPlayerId =
        [](int, const std::string&) {};
    // PlayerData.CurrentRuvanId: the player's current character (empty when none).
    static inline std::function<std::string()> CurrentRuvanId = [] { return std::string(); };
    // RuvanSkinsManager.GetRuvanCurrentSkinId(ruvanId): "" when the character has none.
    static inline std::function<std::string(const std::string& ruvanId)> GetRuvanCurrentSkinId =
        [](const std::string&) { return std::string(); };
    // ClientServices.AccountManager.Account.Name.
    static inline std::function<std::string()> AccountName = [] { return std::string(); };
};
