/*
 * Sends reward claims to the lobby backend and carries each reply through to what the player sees.
 * A claim runs as a promise chain: the request, a status check, a resource bundle built from the
 * reply, then a ceremony or gain flow. Mail claims set their flag on the shared message only after
 * that sequence has finished, and then or just before it commit the pending transactions that
 * match the origin. Refusals and failed requests reach the caller as a rejected promise, so a
 * caller must handle rejection as well as success.
 */
#include "meta/account/ClaimRewardUtils.h"

#include <utility>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/QuindleResponseStatus.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/lobby/LobbyRewardHooks.h"
#include "contracts/shop/ShopAccountHooks.h"
#include "contracts/tournaments/MailboxHooks.h"
#include "engine/core/Log.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "meta/account/AccountPopups.h"
#include "meta/account/ClientServices.h"
#include "meta/account/GainResourcesFlow.h"
#include "meta/account/RewardDisplays.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/EndlessLoadingBarController.h"

namespace Ruvo::Account {

namespace {

using Harlo::Quindle::Lobby::QuindleLobbyClient;
using Harlo::Quindle::Lobby::QuindleResponseStatus;
using Harlo::Quindle::Lobby::QuindleResponseStatusText;
using Harlo::Quindle::Utils::ListenerUtils;

template <class T, class B>
Engine::Promise<T> LobbyCall(const std::string& ep, const B& body) {
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    // A missing client becomes a rejection instead of a null access, so it takes the same path as
    // a failed request and the callers' error handlers still hide their loaders.
    if (!lobby) return Engine::Promise<T>::Rejected("Quindle: Lobby: no lobby client");
    return lobby->Call<T>(ep, body);
}

void ShowLoadingBar(float delay) {
    if (auto* bar = UI::EndlessLoadingBarController::Instance()) bar->Show(delay);
}
void HideLoadingBar() {
    if (auto* bar = UI::EndlessLoadingBarController::Instance()) bar->Hide(true);
}

}  // namespace

RuvoResourceBundle ClaimRewardUtils::ConvertClaimResponseToResourceBundle(const ClaimResponse& response,
                                                                          RuvoBoxSource boxSource,
                                                                          RuvoBoxSizeType sizeType) {
    RuvoResourceBundle bundle;
    bundle.Gems = response.gems;
    bundle.Stars = response.stars;
    bundle.RuvoCoins = response.ruvo_coins;
    bundle.MatchTypes = response.match_types.value_or(std::vector<std::string>{});
    bundle.Ruvans = response.ruvans.value_or(std::vector<std::string>{});
    bundle.RuvanSkins = response.skins.value_or(std::vector<std::string>{});
    bundle.RuvanPower = response.PowerByRuvan();
    bundle.RealPrizeCodeToPrizeId = response.PrizeCodes();
    bundle.BoxSource = boxSource;
    // An explicit size wins and None means "use what the reply says". The box claim passes Regular
    // and so overrides the reply, while the package ceremony passes None and gets the reply's
    // box_type.
    bundle.BoxSizeType = sizeType != RuvoBoxSizeType::None ? sizeType : response.box_type;
    return bundle;
}

// Shows the overlay loader, claims the package and plays the result. The message is captured as a
// shared pointer because the reply arrives later and still has to read its id and mark it.
Engine::Promise<void> ClaimRewardUtils::ClaimPrizePackageFromMessage(std::shared_ptr<ClaimMailMessage> message,
                                                                     ReceivedResourcesOrigin origin) {
    Helpers::RuvoScenesManager::ShowOverlayLoader();
    const ClaimMailMetadata& m = message->metadata;
    return ClaimWithoutVisualSequence(m.claimable_package_id, m.tournament_id, m.is_local_tournament, message->id)
        .Then(
            [message, origin](const ClaimResponse& reply) {
                // Hidden before the sequence starts, since that may open a popup or a ceremony;
                // the error handler below hides it for a failed request.
                Helpers::RuvoScenesManager::HideOverlayLoader();
                return OnClaimResponsePlayVisualSequence(reply, message->id, origin).Then([message] {
                    // Runs only when the sequence resolves. A refused claim rejects instead, so
                    // the flag stays as it was and the claim can be tried again.
                    message->metadata.is_claimed = true;
                });
            },
            [](const Engine::Error& error) -> Engine::Promise<void> {
                Helpers::RuvoScenesManager::HideOverlayLoader();
                return Engine::Promise<void>::Rejected(error);
            });
}

// Only sends the request. The reply's status is not looked at here, so a caller has to check it
// before treating anything as granted.
Engine::Promise<ClaimResponse> ClaimRewardUtils::ClaimWithoutVisualSequence(const std::string& claimablePackageId,
                                                                            const std::string& tournamentId,
                                                                            bool isLocalTournament,
                                                                            const std::string& mailId) {
    return LobbyCall<ClaimResponse>(CLAIM_PACKAGE_EP_NAME,
                                    ClaimPackageRequest{claimablePackageId, tournamentId, mailId, isLocalTournament});
}

Engine::Promise<void> ClaimRewardUtils::OnClaimResponsePlayVisualSequence(const ClaimResponse& response,
                                                                          const std::string& mailId,
                                                                          ReceivedResourcesOrigin origin) {
    // Rejects only once the popup's promise has resolved, so the caller's error handling does not
    // begin while the popup is still waiting.
    const auto rejectAfter = [](Engine::Promise<void> closed, std::string message) {
        return closed.Then([message]() -> Engine::Promise<void> { return Engine::Promise<void>::Rejected(message); });
    };
    switch (response.status) {
        case QuindleResponseStatus::STATUS_SUCCESS:
        // A claim the backend has already performed goes on like a success, so the mail ends up
        // marked as claimed instead of showing an error.
        case QuindleResponseStatus::STATUS_ALREADY_PERFORMED:
            break;
        case QuindleResponseStatus::STATUS_GENERAL_ERROR:
            return rejectAfter(ShowAccountPopup("ERROR", "Try again later"), "Failed to claim package - general error");
        case QuindleResponseStatus::STATUS_NOT_FOUND:
            return rejectAfter(ShowAccountPopup("ERROR", "Already claimed."),
                               "Failed to claim package - not allowed to claim");
        default:
            // Anything else is a refusal too: the mail stays unclaimed.
            return rejectAfter(ShowAccountPopup("ERROR", response.reason.value_or("")),
                               "Failed to claim package - " + QuindleResponseStatusText(response.status) + ": " +
                                   response.reason.value_or(""));
    }
    // Credits are added as soon as the reply is accepted and do not wait for the ceremony.
    for (const auto& [groupId, credits] : response.PackageGroupCredits()) ShopAccountHooks::AddCredits(groupId, credits);
    // Handles its own exceptions, so a failed report does not keep the player from the ceremony
    // below.
    TryToSendCollectingPrizeAnalytics(response, mailId);
    return RewardDisplays::ShowShopClaimCeremony(
               ConvertClaimResponseToResourceBundle(response, RuvoBoxSource::Shop, RuvoBoxSizeType::None))
        .Then([origin] { InvokeTransactionsFlyingResources(origin, true); });
}

// Reports each real prize in the reply to the listeners, with the tournament, the mail and the
// prize's display name; the prize code is not passed on. The bundle serves only to read the prizes
// here, so its box source and size do not matter.
void ClaimRewardUtils::TryToSendCollectingPrizeAnalytics(const ClaimResponse& response, const std::string& mailId) {
    try {
        const RuvoResourceBundle bundle =
            ConvertClaimResponseToResourceBundle(response, RuvoBoxSource::Unknown, RuvoBoxSizeType::None);
        const std::optional<std::string> tournamentId = MailboxHooks::CachedMessageTournamentId(mailId);
        // Without a cached tournament id for this mail there is nothing to report the prizes
        // under, and the method ends without an error.
        if (!tournamentId) return;
        for (const auto& [code, prizeId] : bundle.RealPrizeCodeToPrizeId) {
            const RealPrizeLookup prize = RewardDisplays::GetPrizeData(prizeId);
            // Leaves the loop through the catch below, so prizes after an unknown one are not
            // reported either; those before it already were.
            if (!prize.Data) throw std::runtime_error(prize.Error);
            ListenerUtils::ExecuteListener<ITournamentPrizeClaimedListener>([&](ITournamentPrizeClaimedListener& l) {
                l.OnTournamentPrizeClaimed(*tournamentId, mailId, prize.Data->display_name);
            });
        }
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Failed sending analytics for collecting prize: ") + e.what());
    }
}

// Works like the package claim but for the stars of a tournament ticket. It hides the overlay
// loader without showing it, so showing one is up to the caller.
Engine::Promise<void> ClaimRewardUtils::ClaimTournamentStarsFromMessage(std::shared_ptr<ClaimMailMessage> message,
                                                                        ReceivedResourcesOrigin origin) {
    const ClaimMailMetadata& m = message->metadata;
    return LobbyCall<ClaimTournamentStarsResponse>(CLAIM_TOURNAMENT_STARS_ENDPOINT_NAME,
                                                   ClaimTournamentStarsRequest{m.ticket_id, message->id,
                                                                               m.is_local_tournament})
        .Then(
            [message, origin](const ClaimTournamentStarsResponse& reply) {
                Helpers::RuvoScenesManager::HideOverlayLoader();
                return HandleClaimTournamentStarsResponse(reply, origin).Then([message, origin] {
                    // The flag is set before the transactions are committed, and only if the gain
                    // flow resolved. The false skips the refresh of the lobby's resources that a
                    // package claim asks for.
                    message->metadata.stars_claimed = true;
                    InvokeTransactionsFlyingResources(origin, false);
                });
            },
            [](const Engine::Error& error) -> Engine::Promise<void> {
                Helpers::RuvoScenesManager::HideOverlayLoader();
                return Engine::Promise<void>::Rejected(error);
            });
}

Engine::Promise<void> ClaimRewardUtils::HandleClaimTournamentStarsResponse(const ClaimTournamentStarsResponse& response,
                                                                           ReceivedResourcesOrigin) {
    // Stricter than the package claim: an already performed claim is refused here too.
    if (response.status != QuindleResponseStatus::STATUS_SUCCESS) {
        const std::string reason = response.reason.value_or("");
        // The popup is not waited for. The rejection goes out at once, whereas a refused package
        // claim rejects after its popup.
        ShowAccountPopup("Error", reason).Done();
        return Engine::Promise<void>::Rejected("Claim tournament stars request failed.\nStatus: " +
                                               QuindleResponseStatusText(response.status) + "\nReason: " + reason);
    }
    RuvoResourceBundle bundle;
    bundle.Stars = response.stars;
    return GainResourcesFlow(bundle, ReceivedResourcesOrigin::LoginMessage, false).Execute(true);
}

// The origin picks the scene and the transactions. A login message commits for the menu scene with
// an empty type list, and other origins commit the coin and gem types for the mailbox scene. The
// pending announcement is asked for after the commit, in the same scene.
void ClaimRewardUtils::InvokeTransactionsFlyingResources(ReceivedResourcesOrigin origin,
                                                         bool isUpdateLobbyResourcesRequired) {
    if (isUpdateLobbyResourcesRequired) LobbyRewardHooks::UpdateResources();
    AccountManager* manager = ClientServices::AccountManager();
    // The refresh above does not need the account manager, but without one there is neither a
    // commit nor an announcement.
    if (!manager) return;
    if (origin == ReceivedResourcesOrigin::LoginMessage) {
        manager->CommitTransactions(origin, {}, false, AccountManager::MENU_SCENE);
        LobbyRewardHooks::ShowPendingAnnouncement(AccountManager::MENU_SCENE);
    } else {
        manager->CommitTransactions(origin, AccountManager::COINS_AND_GEMS_TRANSACTION_TYPES, false, MAILBOX_SCENE);
        LobbyRewardHooks::ShowPendingAnnouncement(MAILBOX_SCENE);
    }
}

Engine::Promise<void> ClaimRewardUtils::ClaimMatchTypeRuvoBox(const std::string& matchType) {
    // The bar is shown with a delay, and each way out of the chain has to hide it: a refusal, a
    // failed request and the rewards path.
    ShowLoadingBar(UI::EndlessLoadingBarController::LOADER_PRE_ACTIVATION_DELAY);
    return LobbyCall<ClaimResponse>(CLAIM_MATCH_TYPE_RUVO_BOX_EP_NAME, ClaimMatchTypeRuvoBoxRequest{matchType})
        .Then(
            [matchType](const ClaimResponse& reply) -> Engine::Promise<void> {
                // Only a plain success opens the box; other statuses reject with the reply's
                // reason and open no popup here.
                if (reply.status != QuindleResponseStatus::STATUS_SUCCESS) {
                    HideLoadingBar();
                    return Engine::Promise<void>::Rejected("Failed opening box for match type '" + matchType +
                                                           "' - " + reply.reason.value_or(""));
                }
                // Fires before the rewards are played, so its subscribers learn of the opened box
                // even if the gain flow later fails.
                OnBoxOpenSuccessCallback.Invoke(matchType);
                return ClaimRuvoBoxRewards(matchType, reply).Then([] { HideLoadingBar(); });
            },
            [](const Engine::Error& error) -> Engine::Promise<void> {
                HideLoadingBar();
                return Engine::Promise<void>::Rejected(error);
            });
}

Engine::Promise<void> ClaimRewardUtils::ClaimRuvoBoxRewards(const std::string& matchType, const ClaimResponse& data) {
    // Stays Unknown when the game data or the match type cannot be found; the rewards are still
    // given out.
    RuvoBoxSource source = RuvoBoxSource::Unknown;
    if (auto* gameData = Data::GameData::Instance())
        if (auto* type = gameData->GetMatchTypeByID(matchType)) source = type->RuvoBoxType();
    RuvoResourceBundle bundle = ConvertClaimResponseToResourceBundle(data, source, RuvoBoxSizeType::Regular);
    // Listeners receive the finished bundle before the gain flow starts, so they do not wait for
    // the player to get through it.
    ListenerUtils::ExecuteListener<IClaimRuvoBoxListener>(
        [&](IClaimRuvoBoxListener& l) { l.OnMatchRuvoBoxClaimed(matchType, bundle); });
    // Takes the bar away before the flow begins instead of leaving it up until the caller's own
    // hide, which runs after the flow.
    HideLoadingBar();
    return GainResourcesFlow(bundle, ReceivedResourcesOrigin::RuvoBox, false).Execute(true);
}

// Checks for the client itself because LobbyCall wraps only Call, while this goes through GQL. The
// caller gets the bare count, or a rejection when there is no client.
Engine::Promise<int32_t> ClaimRewardUtils::GetAccountClaimablePackagesCount() {
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    if (!lobby) return Engine::Promise<int32_t>::Rejected("Quindle: Lobby: no lobby client");
    return lobby->GQL<int32_t>(CLAIMABLE_PACKAGES_COUNT_QUERY).Then([](const auto& reply) { return reply.count; });
}

}  // namespace Ruvo::Account
