/*
 * Runs a level-up in two stages: a local check that spares a pointless request, then the backend's
 * reply, whose values replace the account's. Execute stops early with a notification or an error,
 * or sends the request and routes the answer to OnUpgradeReply or OnUpgradeFailed. On success the
 * gems, level and power are set and committed before the success callback and the listeners run,
 * so both find the updated account. The failure paths of the handlers meet in Fail, which passes
 * on the reason.
 */
#include "meta/account/RuvanLevelUpFlow.h"

#include <memory>
#include <utility>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/QuindleResponseStatus.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "foundation/game/ui/InGameNotifications.h"
#include "match/core/data/GameData.h"
#include "meta/account/AccountPopups.h"
#include "meta/account/ClientServices.h"
#include "meta/account/IManageRuvanListener.h"
#include "meta/account/PlayerData.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/transactions/RuvanTransactions.h"

namespace Ruvo::Account {

using Harlo::Quindle::Lobby::QuindleResponseStatus;
using Harlo::Quindle::Lobby::QuindleResponseStatusText;

RuvanLevelUpFlow::RuvanLevelUpFlow(std::string ruvanId, std::function<void()> levelUpSuccess,
                                   std::function<void(const std::string&)> levelUpFailedWithReason)
    : _ruvanId(std::move(ruvanId)),
      _levelUpSuccess(std::move(levelUpSuccess)),
      _levelUpFailedWithReason(std::move(levelUpFailedWithReason)) {}

// The callback is optional; an empty one is skipped, since calling an empty std::function throws.
void RuvanLevelUpFlow::Fail(const std::string& reason) {
    if (_levelUpFailedWithReason) _levelUpFailedWithReason(reason);
}

Engine::Promise<void> RuvanLevelUpFlow::Execute() {
    AccountManager* manager = ClientServices::AccountManager();
    if (!manager) {
        Fail("Cannot level up ruvan " + _ruvanId + " Reason: no account");
        return Engine::Promise<void>::Resolved();
    }
    // Missing character data is only logged; the attempt goes on, because the check below needs
    // just the account and the level economy.
    if (auto* data = Data::GameData::Instance(); data && !data->GetRuvanById(_ruvanId))
        Engine::Log::Error("Cannot find ruvan data for " + _ruvanId);
    const RuvanResources resources = manager->Account().RuvansResources.GetRuvanResourcesByName(_ruvanId);
    // The row of the current level holds the price of leaving it: at level 3 the row of level 3 is
    // read, not that of level 4. The economy must be loaded by now, as the lookup throws before
    // any load.
    const RuvanLevelEconomy row = RuvanLevelEconomyStore::GetRuvanLevelEconomy(resources.Level);
    // Having exactly the required power is enough.
    const bool enoughPower = resources.Power >= row.power_required;
    const bool enoughGems = PlayerData::GetIsPlayerHasEnoughGems(row.gem_cost);
    if (!enoughPower || !enoughGems) {
        NotifyPlayerOnInsufficientResources(enoughGems, enoughPower);
        Fail("Cannot level up ruvan " + _ruvanId + " Reason: InsufficientResources");
        return Engine::Promise<void>::Resolved();
    }
    auto* lobby = Harlo::Quindle::Lobby::QuindleLobbyClient::Main();
    if (!lobby) {
        OnUpgradeFailed("Quindle: Lobby: no lobby client");
        return Engine::Promise<void>::Resolved();
    }
    // The flow may be a temporary: the reply is handled by a copy that lives with the request.
    auto self = std::make_shared<RuvanLevelUpFlow>(*this);
    // Both outcomes are handled here, so a refused or failed request still resolves the returned
    // promise; callers learn the outcome from the callbacks only.
    return lobby->Call<UpgradeRuvanResponse>(UPGRADE_RUVAN_EP_NAME, UpgradeRuvanRequest{_ruvanId})
        .Then([self](const UpgradeRuvanResponse& reply) { self->OnUpgradeReply(reply); },
              [self](const Engine::Error& error) { self->OnUpgradeFailed(Engine::ErrorMessage(error)); });
}

void RuvanLevelUpFlow::OnUpgradeReply(const UpgradeRuvanResponse& reply) {
    const std::string statusText =
        "Cannot level up ruvan " + _ruvanId + " Status: " + QuindleResponseStatusText(reply.status);
    // This status can arrive although the local check passed, as the backend decides on its own
    // figures. The popup is not waited for, so the failure callback runs without waiting for the
    // player to close it.
    if (reply.status == QuindleResponseStatus::STATUS_NOT_ENOUGH_RESOURCES) {
        ShowAccountPopup("Error", "Not enough gems.").Done();
        Fail(statusText);
        return;
    }
    if (reply.status != QuindleResponseStatus::STATUS_SUCCESS) {
        Engine::Log::Error("Cannot level up ruvan " + _ruvanId + " Data: " + reply.reason.value_or(""));
        Fail(statusText);
        return;
    }
    // The manager is fetched again because the reply comes later than the check in Execute, and
    // the account may be gone by then.
    AccountManager* manager = ClientServices::AccountManager();
    if (!manager) {
        Fail("Cannot level up ruvan " + _ruvanId + " Reason: no account");
        return;
    }
    // The backend's gems already hold the gem gains still queued here: the account takes them
    // off, so the commit below lands on gems_after and still announces those gains.
    const int64_t queuedGems =
        static_cast<int64_t>(manager->GetGemsAccountIncludingTransactions()) - manager->Account().Gems;
    // With 100 gems on the account and 20 queued, a cost of 50 gives gems_after 70: the account is
    // set to 50 and the commit adds the 20, ending at 70. Setting 70 directly would count the
    // queued gems twice.
    manager->SetGems(static_cast<int32_t>(reply.gems_after - queuedGems));
    // Level and power are set to the backend's final values, not changed by a difference, so a
    // stale local figure is corrected too.
    manager->ModifyAccount(std::make_shared<SetRuvanLevelAccountTransaction>(_ruvanId, reply.ruvan_level_after));
    manager->ModifyAccount(std::make_shared<SetRuvanPowerAccountTransaction>(_ruvanId, reply.ruvan_power_after));
    manager->CommitTransactions(ReceivedResourcesOrigin::None, {}, false, AccountManager::MENU_SCENE);
    if (_levelUpSuccess) _levelUpSuccess();
    const std::string id = _ruvanId;
    const int level = reply.ruvan_level_after;
    // Listeners hear of the new level last, after the commit and the success callback.
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IManageRuvanListener>(
        [&](IManageRuvanListener& l) { l.OnRuvanLeveledUp(id, level); });
}

void RuvanLevelUpFlow::OnUpgradeFailed(const std::string& message) {
    const std::string text = "Cannot level up ruvan " + _ruvanId + " Reason: " + message;
    Engine::Log::Error(text);
    Fail(text);
}

// When both are short, only the power message shows; when both suffice, nothing does. Mind the
// argument order: gems first, then power, both plain bools.
void RuvanLevelUpFlow::NotifyPlayerOnInsufficientResources(bool hasEnoughGems, bool hasEnoughPower) {
    using Ruvo::Utils::InGameNotifications;
    using Ruvo::Utils::NotificationType;
    if (!hasEnoughPower)
        InGameNotifications::Show(NotificationType::GenericNotification, "", NOT_ENOUGH_POWER_MESSAGE);
    else if (!hasEnoughGems)
        InGameNotifications::Show(NotificationType::GenericNotification, "", NOT_ENOUGH_GEMS_MESSAGE);
}

}  // namespace Ruvo::Account
