#pragma once
// What the account manager asks of its neighbours in the account subsystem and of the
// platform services: the progression roads, the skins, the default character of the player
// data and the passes-full notification. Each owner installs its operation when the client
// starts; until then the step does nothing. The current character comes from
// AccountHooks::CurrentRuvanId.
#include <functional>
#include <string>
#include <vector>

#include "meta/account/RuvanSkinsManager.h"

namespace Ruvo::Account {

class AccountManagerHooks {
public:
    // ProgressionRoadsManager.ConvertAccountData(hasGoldPass) at the account set-up.
    static inline std::function<void(bool hasGoldPass)> ConvertRoadsAccountData = [](bool) {};
    // ProgressionRoadsManager.UpdateRoadsStatus(): at the account set-up and after every commit.
    static inline std::function<void()> UpdateRoadsStatus = [] {};
    // RuvanSkinsManager.Initialize(models.ruvan_skins) at the account set-up.
    static inline std::function<void(const std::vector<RuvanSkinBackendData>& skins)> InitializeSkins =
        [](const std::vector<RuvanSkinBackendData>&) {};
    // RuvanSkinsManager.IsSkinUnlockedForRuvan(skinId): no skin counts as unlocked until installed.
    static inline std::function<bool(const std::string& skinId)> IsSkinUnlockedForRuvan = [](const std::string&) {
        return false;
    };
    // PlayerData.SetDefaultRuvanId(ruvanId): the login reply's default character.
    static inline std::function<void(const std::string& ruvanId)> SetDefaultRuvanId = [](const std::string&) {};
    // LocalNotificationsManager.RegisterMatchPassesFullNotification(), after a pass is used.
    static inline std::function<void()> RegisterMatchPassesFullNotification = [] {};
};

}  // namespace Ruvo::Account
