#pragma once
// The account's package credits: a count per claimable package group, each credit entitling
// the account to claim one package of that group ("claim_package_with_credits"). Rebuilt from
// "from account_claimable_package_credits" by each LoadData, then changed locally by the
// credits that purchase and claim replies carry and by each credit used. Groups keep the
// order in which they were first added. Client only, main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/QuindleLobbyRequest.h"
#include "engine/core/Promise.h"
#include "meta/account/ClaimResponse.h"
#include "meta/account/RuvoResourceBundle.h"

namespace Ruvo::Shop {

class AccountClaimablePackageCredits {
public:
    static constexpr const char* QUERY = "from account_claimable_package_credits";
    static constexpr const char* CLAIM_REQUEST = "claim_package_with_credits";

    struct AccountClaimablePackageCreditsData {
        std::string claimable_package_group_id;
        int32_t credits = 0;
        QUINDLE_FIELDS(AccountClaimablePackageCreditsData, claimable_package_group_id, credits)
    };
    struct ClaimPackageWithCreditsRequest
        : Harlo::Quindle::Lobby::QuindleLobbyRequestOf<ClaimPackageWithCreditsRequest, Account::ClaimResponse> {
        ClaimPackageWithCreditsRequest() : QuindleLobbyRequestOf(CLAIM_REQUEST) {}
        // Every copy the backend receives spends a credit: sent once, never again after a lost reply.
        int MaxAttempts() const override { return 1; }
        std::string claimable_package_group_id;
        int32_t credits_left = 0;  // the group's credits before this claim uses one
        QUINDLE_FIELDS(ClaimPackageWithCreditsRequest, claimable_package_group_id, credits_left)
    };

    // Empties the credits and loads them; rejects when the query fails.
    static Engine::Promise<void> LoadData();

    static int32_t GetCreditsForClaimablePackage(const std::string& groupId);
    static int32_t GetTotalCreditsAmount();
    // The first group with credits; nothing (and an error logged) when there are none.
    static std::optional<std::string> GetClaimablePackageGroupIdWithCredits();
    static void AddCredits(const std::string& groupId, int32_t credits);
    // One credit less; the group goes at 0. A group without credits logs and stays as it is.
    static void UseCredit(const std::string& groupId);

    // One package of the group: resolves with its gains; 601 rejects with no message, any other
    // status with the reply's reason. The credit is the caller's to use.
    static Engine::Promise<Account::RuvoResourceBundle> ClaimSpecificPackage(const std::string& groupId);
    // The shop's claim ceremony of an empty claim: every package the credits allow, then the scene.
    static void ClaimAllPackages(const std::string& sceneToLoadWhenDone);

    static const std::vector<std::pair<std::string, int32_t>>& Credits() { return _credits; }
    static void ResetForNewRuntime() { _credits.clear(); }

private:
    static inline std::vector<std::pair<std::string, int32_t>> _credits;
};

}  // namespace Ruvo::Shop
