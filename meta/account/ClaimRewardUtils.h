#pragma once
// The shared handling of reward claims made over the lobby: a claim reply as a reward bundle,
// the claims started from a mailbox message (its prize package, its tournament stars), the
// claim of a match type's box, and the commit of the claimed gains with their announcements.
// The backend decides every grant; the requests carry ids only. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/core/Promise.h"
#include "meta/account/ClaimResponse.h"
#include "meta/account/IManageRuvanListener.h"
#include "meta/account/RuvoResourceBundle.h"

namespace Ruvo::Account {

class ClaimRewardUtils {
public:
    static constexpr const char* CLAIM_PACKAGE_EP_NAME = "claim_package";
    static constexpr const char* CLAIM_TOURNAMENT_STARS_ENDPOINT_NAME = "claim_tournament_stars";
    static constexpr const char* CLAIM_MATCH_TYPE_RUVO_BOX_EP_NAME = "claim_match_type_ruvo_box";
    static constexpr const char* CLAIMABLE_PACKAGES_COUNT_QUERY = "count account_claimable_packages";
    static constexpr const char* MAILBOX_SCENE = "Mailbox";

    class ITournamentPrizeClaimedListener {
    public:
        virtual ~ITournamentPrizeClaimedListener() = default;
        virtual void OnTournamentPrizeClaimed(const std::string& tournamentId, const std::string& mailId,
                                              const std::string& prizeName) = 0;
    };
    class IClaimRuvoBoxListener {
    public:
        virtual ~IClaimRuvoBoxListener() = default;
        virtual void OnMatchRuvoBoxClaimed(const std::string& matchType, const RuvoResourceBundle& results) = 0;
    };

    // Raised with the match type when its box claim succeeds.
    static inline Engine::CallbackList<std::string> OnBoxOpenSuccessCallback;

    // The reply's grants; the size is `sizeType` unless it is None, then the reply's box_type.
    static RuvoResourceBundle ConvertClaimResponseToResourceBundle(const ClaimResponse& response,
                                                                   RuvoBoxSource boxSource, RuvoBoxSizeType sizeType);

    // The message's package: claimed, shown, committed; the message marked claimed once shown.
    static Engine::Promise<void> ClaimPrizePackageFromMessage(std::shared_ptr<ClaimMailMessage> message,
                                                              ReceivedResourcesOrigin origin);
    // Sends "claim_package" and returns its reply.
    static Engine::Promise<ClaimResponse> ClaimWithoutVisualSequence(const std::string& claimablePackageId,
                                                                     const std::string& tournamentId,
                                                                     bool isLocalTournament, const std::string& mailId);
    // A package reply: 0 and 601 add the credits, run the shop's claim ceremony and commit; 500,
    // 404 and any other status open an "ERROR" pop-up and reject once it is closed.
    static Engine::Promise<void> OnClaimResponsePlayVisualSequence(const ClaimResponse& response,
                                                                   const std::string& mailId,
                                                                   ReceivedResourcesOrigin origin);
    static void TryToSendCollectingPrizeAnalytics(const ClaimResponse& response, const std::string& mailId);

    // The message's tournament stars: claimed, shown, committed; stars_claimed set once shown.
    static Engine::Promise<void> ClaimTournamentStarsFromMessage(std::shared_ptr<ClaimMailMessage> message,
                                                                 ReceivedResourcesOrigin origin);
    static Engine::Promise<void> HandleClaimTournamentStarsResponse(const ClaimTournamentStarsResponse& response,
                                                                    ReceivedResourcesOrigin origin);

    // Commits the claimed gains: every queued one from the lobby's message pop-ups
    // (LoginMessage, scene "Menu"), only coins and gems otherwise (scene "Mailbox"), and shows
    // that scene's pending announcements.
    static void InvokeTransactionsFlyingResources(ReceivedResourcesOrigin origin, bool isUpdateLobbyResourcesRequired);

    // The lobby's box claim of a match type.
    static Engine::Promise<void> ClaimMatchTypeRuvoBox(const std::string& matchType);
    static Engine::Promise<void> ClaimRuvoBoxRewards(const std::string& matchType, const ClaimResponse& data);

    // How many packages the account can claim.
    static Engine::Promise<int32_t> GetAccountClaimablePackagesCount();
};

}  // namespace Ruvo::Account
