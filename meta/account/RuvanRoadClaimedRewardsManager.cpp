/*
 * Keeps in memory which road levels were claimed per character and runs claims over the lobby.
 * LoadData fills the shared static map from a backend query, a successful ClaimReward appends to
 * it, and the claimed check and the unclaimed count read it, so they reflect only what has been
 * registered so far. ClaimRuvanRoadReward sits on top: it refuses a registered level, sends the
 * claim, then shows the gains or an error popup.
 */
#include "meta/account/RuvanRoadClaimedRewardsManager.h"

#include <algorithm>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "meta/account/ClaimResponse.h"
#include "meta/account/ClaimRewardUtils.h"
#include "meta/account/ClientServices.h"
#include "meta/account/AccountPopups.h"
#include "meta/account/GainResourcesFlow.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/EndlessLoadingBarController.h"

namespace Ruvo::Account {

namespace {

using Harlo::Quindle::Lobby::QuindleLobbyClient;

struct AccountRuvanRoadClaimData {
    nlohmann::json claim_data;
    QUINDLE_FIELDS(AccountRuvanRoadClaimData, claim_data)
};

}  // namespace

Engine::Promise<void> RuvanRoadClaimedRewardsManager::LoadData() {
    if (_lastDataLoadPromise) return *_lastDataLoadPromise;
    Engine::Promise<void> promise;
    // Stored before the query goes out, so a call made while it is running gets this same promise
    // instead of clearing the map and querying again.
    _lastDataLoadPromise = promise;
    // A reload after AllowReinitialization starts from an empty map, so levels of the previous
    // account do not carry over.
    _roadLevelsClaimedByRuvanId.clear();
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    if (!lobby) {
        promise.Reject("Quindle: Lobby: no lobby client");
        return promise;
    }
    lobby->GQL<AccountRuvanRoadClaimData>(CLAIM_DATA_QUERY)
        .Then(
            [promise](const auto& reply) mutable {
                // A reply without rows still resolves; the map then simply stays empty.
                if (reply.count > 0 && reply.items && !reply.items->empty())
                    RegisterClaimData(reply.items->front().claim_data);
                promise.Resolve();
            },
            [promise](const Engine::Error& error) mutable { promise.Reject(error); });
    return promise;
}

void RuvanRoadClaimedRewardsManager::RegisterClaimData(const nlohmann::json& claimData) {
    if (!claimData.is_object()) return;
    for (const auto& [ruvanId, levels] : claimData.items()) {
        // Values of another shape are skipped rather than failing the load: {"a": [2, 3], "b": 5}
        // registers levels 2 and 3 for "a" and nothing for "b".
        if (!levels.is_array()) continue;
        for (const auto& level : levels)
            if (level.is_number_integer()) RegisterLevelClaim(ruvanId, level.get<int32_t>(), false, std::nullopt);
    }
}

Engine::Promise<RuvoResourceBundle> RuvanRoadClaimedRewardsManager::ClaimReward(const std::string& ruvanId, int level) {
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    if (!lobby) return Engine::Promise<RuvoResourceBundle>::Rejected("Quindle: Lobby: no lobby client");
    return lobby->Call<ClaimResponse>(CLAIM_RUVAN_ROAD_REWARD_EP_NAME, ClaimRuvanRoadRewardRequest{ruvanId, level})
        .Then([ruvanId, level](const ClaimResponse& reply) -> RuvoResourceBundle {
            // The throw becomes a rejection of the returned promise, so the error handler gets the
            // reason and the level stays unregistered.
            if (!reply.IsSuccess()) throw std::runtime_error(reply.reason.value_or(""));
            return OnClaimReply(ruvanId, level, reply);
        });
}

RuvoResourceBundle RuvanRoadClaimedRewardsManager::OnClaimReply(const std::string& ruvanId, int level,
                                                                const ClaimResponse& reply) {
    // Both amounts must be at least 1: 50 coins with 5 gems become a regular box from the road, 50
    // coins with 0 gems go on as Unknown with size None.
    const bool isBox = reply.gems >= 1 && reply.ruvo_coins >= 1;
    RuvoResourceBundle bundle = ClaimRewardUtils::ConvertClaimResponseToResourceBundle(
        reply, isBox ? RuvoBoxSource::Road : RuvoBoxSource::Unknown,
        isBox ? RuvoBoxSizeType::Regular : RuvoBoxSizeType::None);
    RegisterLevelClaim(ruvanId, level, true, bundle);
    return bundle;
}

void RuvanRoadClaimedRewardsManager::RegisterLevelClaim(const std::string& ruvanId, int level, bool sendEvent,
                                                        const std::optional<RuvoResourceBundle>& bundle) {
    _roadLevelsClaimedByRuvanId[ruvanId].push_back(level);
    // Levels from the initial load stop here: they are recorded without telling the listeners,
    // which hear only of new claims.
    if (!sendEvent || !bundle) return;
    std::string powerRuvanId;
    int powerValue = 0;
    // Only the first power entry is reported; without one, listeners get an empty id and 0.
    if (!bundle->RuvanPower.empty()) std::tie(powerRuvanId, powerValue) = *bundle->RuvanPower.begin();
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IRuvanRoadClaim>([&](IRuvanRoadClaim& l) {
        l.OnRuvanRoadClaim(ruvanId, level, bundle->RuvoCoins, bundle->Gems, powerRuvanId, powerValue);
    });
}

bool RuvanRoadClaimedRewardsManager::DidClaimLevelInRaod(const std::string& ruvanId, int level) {
    auto it = _roadLevelsClaimedByRuvanId.find(ruvanId);
    return it != _roadLevelsClaimedByRuvanId.end() && std::find(it->second.begin(), it->second.end(), level) != it->second.end();
}

int32_t RuvanRoadClaimedRewardsManager::GetUnclaimedRewardsForRuvan(const std::string& ruvanId) {
    AccountManager* manager = ClientServices::AccountManager();
    if (!manager) return 0;
    const int32_t level = manager->Account().RuvansResources.GetRuvanResourcesByName(ruvanId).Level;
    if (level < 2) return 0;
    auto it = _roadLevelsClaimedByRuvanId.find(ruvanId);
    const int32_t claimed = it == _roadLevelsClaimedByRuvanId.end() ? 0 : static_cast<int32_t>(it->second.size());
    // Rewards start at level 2, so a character at level 5 has 4 within reach; with two registered,
    // 5 - 1 - 2 leaves 2.
    return std::max(0, level - 1 - claimed);
}

void RuvanRoadClaimedRewardsManager::ResetForTesting() {
    _lastDataLoadPromise.reset();
    _roadLevelsClaimedByRuvanId.clear();
}

}  // namespace Ruvo::Account

// ---- ProgressionRoadsManager's character road claim ----


namespace Ruvo::Account {

namespace {
constexpr const char* CHARACTER_INFO_SCREEN = "CharacterInfoScreen";
void HideLoadingBar() {
    if (auto* bar = UI::EndlessLoadingBarController::Instance()) bar->Hide(true);
}
}  // namespace

bool ProgressionRoadsManager::ClaimRuvanRoadReward(int level, const std::string& ruvanId) {
    // The return value only tells whether a request was started; its outcome arrives later through
    // the handlers below.
    if (RuvanRoadClaimedRewardsManager::DidClaimLevelInRaod(ruvanId, level)) return false;
    RuvanRoadClaimedRewardsManager::ClaimReward(ruvanId, level)
        .Then(
            [](const RuvoResourceBundle& bundle) {
                HideLoadingBar();
                return GainResourcesFlow(bundle, ReceivedResourcesOrigin::RuvanRoad, false).Execute(true).Then([] {
                    // Runs once the gains flow has finished: the event is raised only if the
                    // information screen is already open, otherwise that screen is activated
                    // instead.
                    if (Helpers::RuvoScenesManager::CurrentOpenedSceneName() != CHARACTER_INFO_SCREEN)
                        Helpers::RuvoScenesManager::ActivateScene(CHARACTER_INFO_SCREEN).Done();
                    else
                        RuvanRoadRewardClaimed.Invoke();
                });
            },
            [](const Engine::Error& error) {
                HideLoadingBar();
                ShowAccountPopup("ERROR", Engine::ErrorMessage(error)).Done();
                return Engine::Promise<void>::Resolved();
            })
        .Done();
    return true;
}

}  // namespace Ruvo::Account
