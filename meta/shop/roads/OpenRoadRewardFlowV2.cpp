/*
 * Carries one reward claim from the tap to the display of its gains. Execute looks up the level's
 * own data, sends the request under an overlay loader, and hands a reply to OnClaimReply or a
 * transport failure to a pop-up. OnClaimReply checks the status, builds a resource bundle, settles
 * the claim in the roads manager, tells the listeners and then runs the gain flow. Both kinds of
 * refusal go through OnClaimRefused. InstallRoadRewardFlow connects all this to the roads manager
 * through a function slot.
 */
#include "meta/shop/roads/OpenRoadRewardFlowV2.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/QuindleResponseStatus.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "meta/account/ClaimRewardUtils.h"
#include "meta/account/GainResourcesFlow.h"
#include "meta/account/IRoadActionsListener.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/shop/ShopPopups.h"
#include "meta/shop/roads/ProgressionRoadsPanelManager.h"
#include "meta/shop/roads/ProgressionRoadsUIManager.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

namespace {

using Account::ClaimResponse;
using Account::ProgressionRoadsManager;
using Account::RoadRewardType;
using Account::RoadType;
using Account::RuvoResourceBundle;
using Harlo::Quindle::Lobby::QuindleLobbyClient;
using Harlo::Quindle::Lobby::QuindleResponseStatus;
using Helpers::RuvoScenesManager;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

OpenRoadRewardFlowV2::OpenRoadRewardFlowV2(RoadType roadType, int level, bool isGoldPass,
                                           std::function<void()> updateOnCompleteAction)
    : _roadTypeName(LowerCase(Account::RoadTypeName(roadType))),
      _level(level),
      _isGoldPass(isGoldPass),
      _updateOnCompleteAction(std::move(updateOnCompleteAction)) {
    // Set in the body because _roadType is declared before _roadTypeName, so an initialiser for it
    // would run before the name exists. A name other than "xp" selects the Stars road.
    _roadType = _roadTypeName == "xp" ? RoadType::Xp : RoadType::Stars;
}

Engine::Promise<void> OpenRoadRewardFlowV2::Execute() {
    Account::RoadLevelData levelData;
    // This check comes before the loader is shown, so the early rejection has no loader to hide.
    if (!ProgressionRoadsManager::TryGetLevelData(_roadType, _level, levelData))
        return Engine::Promise<void>::Rejected("No such road level data " + Account::RoadTypeName(_roadType) + ": " +
                                               std::to_string(_level));
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    // The callbacks run after Execute has returned, when the flow object may already be gone:
    // InstallRoadRewardFlow calls Execute on a temporary. They therefore share ownership of a copy
    // instead of capturing this.
    auto self = std::make_shared<OpenRoadRewardFlowV2>(*this);
    RuvoScenesManager::ShowOverlayLoader();
    // A missing lobby client becomes a rejected promise, so it takes the same path as a failed
    // request: loader hidden, claim taken back, pop-up shown.
    Engine::Promise<ClaimResponse> request =
        lobby ? lobby->Call<ClaimResponse>(CLAIM_ROAD_ITEM_EP_NAME,
                                           ClaimRoadItemRequest{_roadTypeName, _level, _isGoldPass})
              : Engine::Promise<ClaimResponse>::Rejected("Quindle: Lobby: no lobby client");
    return request.Then(
        [self, levelData](const ClaimResponse& reply) {
            RuvoScenesManager::HideOverlayLoader();
            return self->OnClaimReply(reply, levelData);
        },
        [self](const Engine::Error& error) {
            RuvoScenesManager::HideOverlayLoader();
            self->OnClaimRefused();
            const std::string message = Engine::ErrorMessage(error);
            // Returning a rejected promise from the continuation turns the closing of the pop-up
            // into a failure, so the caller does not mistake it for a completed claim.
            return Shop::ShowShopPopup("Error", "Error claiming road item: " + message, "OK", false)
                .Then([message]() -> Engine::Promise<void> { return Engine::Promise<void>::Rejected(message); });
        });
}

// The reply is taken by value because its box type may be filled in below before the conversion.
Engine::Promise<void> OpenRoadRewardFlowV2::OnClaimReply(ClaimResponse reply, const Account::RoadLevelData& levelData) {
    if (reply.status != QuindleResponseStatus::STATUS_SUCCESS) {
        // A shortage of resources adds a notification and, if a shop screen is live, a scroll to
        // the gems. It then continues into the same refusal as other non-success statuses.
        if (reply.status == QuindleResponseStatus::STATUS_NOT_ENOUGH_RESOURCES) {
            Ruvo::UI::FriendNotifications::InGameNotificationManager::Notify(
                Ruvo::UI::FriendNotifications::NotificationType::GenericNotification, "",
                Ruvo::UI::FriendNotifications::InGameNotificationManager::NOT_ENOUGH_GEMS_MESSAGE);
            if (auto* shop = Shop::RuvoShopUtils::LiveShopScreen) shop->ScrollToGemsCategory();
        }
        OnClaimRefused();
        return Engine::Promise<void>::Rejected("Unknown error: " +
                                               Harlo::Quindle::Lobby::QuindleResponseStatusText(reply.status));
    }

    const Account::RoadLevelReward& reward = _isGoldPass ? levelData.GoldPassReward : levelData.BasicReward;
    // The road's entry says this is a box but the reply gives no size, so Regular is filled in.
    // This has to precede the conversion, which reads the reply.
    if (reward.RewardType == RoadRewardType::RuvoBox && reply.box_type == Account::RuvoBoxSizeType::None)
        reply.box_type = Account::RuvoBoxSizeType::Regular;
    RuvoResourceBundle bundle = Account::ClaimRewardUtils::ConvertClaimResponseToResourceBundle(
        reply, Account::RuvoBoxSource::Road, Account::RuvoBoxSizeType::None);

    // These three kinds can be rebuilt from the road entry, because DisplayData holds the id. A
    // Skin entry with DisplayData "abc" yields a bundle with the one skin "abc". Other kinds are
    // logged and stay empty, which leads to the pop-up below.
    if (bundle.IsEmpty()) {
        switch (reward.RewardType) {
            case RoadRewardType::Skin: bundle.RuvanSkins.push_back(reward.DisplayData); break;
            case RoadRewardType::MatchType: bundle.MatchTypes.push_back(reward.DisplayData); break;
            case RoadRewardType::Ruvan: bundle.Ruvans.push_back(reward.DisplayData); break;
            default:
                Engine::Log::Error(
                    "Received empty reward package but its not a Ruvan, Skin or MatchType - this is probably a bug "
                    "in the economy or otherwise in the backend");
        }
    }
    if (bundle.IsEmpty())
        return Shop::ShowShopPopup("Whoops", "It looks like this reward bundle is empty, please contact support.",
                                   "OK", false);

    // The claim is settled in the roads manager before the listeners are told and the gains are
    // displayed.
    ProgressionRoadsManager::ClaimRewardSuccess(_roadType, _level, _isGoldPass);
    const RoadType road = _roadType;
    const bool gold = _isGoldPass;
    const int level = _level;
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<Account::IRoadActionsListener>(
        [&](Account::IRoadActionsListener& listener) {
            listener.OnRoadRewardClaimed(road, gold, level, bundle, std::nullopt);
        });
    // The action is copied into a local so that the continuation owns it and does not depend on
    // this object outliving the gain flow.
    auto onComplete = _updateOnCompleteAction;
    return GainResourcesFlow(bundle, Account::ReceivedResourcesOrigin::RuvoRoad, false).Execute(true).Then([onComplete] {
        if (onComplete) onComplete();
    });
}

// The manager's state is put back first because the redraws read it: the panel's UpdateRoadAndUI
// fetches the collected flags anew. Either view may be absent, in which case its redraw is
// skipped.
void OpenRoadRewardFlowV2::OnClaimRefused() {
    ProgressionRoadsManager::ClaimRewardFailed(_roadType, _level, _isGoldPass);
    if (auto* screen = ProgressionRoadsUIManager::Instance()) screen->UpdateRoadData(false);
    if (auto* panel = ProgressionRoadsPanelManager::Instance()) panel->UpdateRoadAndUI();
}

void InstallRoadRewardFlow() {
    ProgressionRoadsManager::OpenRoadRewardFlow = [](RoadType type, int level, bool isGoldPass,
                                                     std::function<void()> onComplete) {
        return OpenRoadRewardFlowV2(type, level, isGoldPass, std::move(onComplete)).Execute();
    };
}

}  // namespace Ruvo::OutOfMatch::Screens::Roads
