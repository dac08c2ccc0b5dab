/*
 * Keeps the package credits of each group in a small static list and sends the claims that spend
 * them. LoadData fills the list through AddCredits, the same path as later gains, and UseCredit
 * lowers it. ClaimSpecificPackage reads a group's count for its request but leaves it unchanged,
 * so after a successful claim the caller has to call UseCredit. ClaimAllPackages hands an empty
 * claim to the shop's ceremony instead of sending a request itself.
 */
#include "meta/shop/AccountClaimablePackageCredits.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/QuindleResponseStatus.h"
#include "backend/query/GQLModelsHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/shop/ShopBundles.h"

namespace Ruvo::Shop {

namespace {

[[maybe_unused]] const bool g_resetRegisteredAccountClaimablePackageCredits = [] {
    Engine::Runtime::AddResetHandler("AccountClaimablePackageCredits",
                                     [] { AccountClaimablePackageCredits::ResetForNewRuntime(); });
    return true;
}();

// A linear search over a list keeps the groups in the order they were added, which a map sorted by
// id would lose. The list is taken by mutable reference because callers change or erase entries
// through the iterator.
auto Find(std::vector<std::pair<std::string, int32_t>>& credits, const std::string& groupId) {
    return std::find_if(credits.begin(), credits.end(), [&](const auto& e) { return e.first == groupId; });
}

}  // namespace

Engine::Promise<void> AccountClaimablePackageCredits::LoadData() {
    // Cleared at the call, not at the reply, so the old counts are gone while the query runs.
    _credits.clear();
    using Helper = InMatch::Managers::GQLModelsHelper;
    return Helper::GQL<AccountClaimablePackageCreditsData>(QUERY, Helper::FetchType::ClientOnly)
        .Then([](const Helper::Response<AccountClaimablePackageCreditsData>& reply) {
            // Rows that name the same group are summed: 2 and 3 make 5.
            for (const auto& row : reply.items.value_or(std::vector<AccountClaimablePackageCreditsData>{}))
                AddCredits(row.claimable_package_group_id, row.credits);
        });
}

int32_t AccountClaimablePackageCredits::GetCreditsForClaimablePackage(const std::string& groupId) {
    const auto it = Find(_credits, groupId);
    return it == _credits.end() ? 0 : it->second;
}

int32_t AccountClaimablePackageCredits::GetTotalCreditsAmount() {
    // Summed in 64 bits so that large counts cannot overflow: two groups of 2,000,000,000 make
    // 4,000,000,000, returned as 2,147,483,647. A group below 0 lowers the total.
    int64_t total = 0;
    for (const auto& [id, credits] : _credits) total += credits;
    return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::optional<std::string> AccountClaimablePackageCredits::GetClaimablePackageGroupIdWithCredits() {
    // A total above 0 means at least one group is above 0, so the loop is sure to return.
    if (GetTotalCreditsAmount() > 0) {
        // The first group that has any (a group added with 0 or less can stand before it).
        for (const auto& [id, credits] : _credits)
            if (credits > 0) return id;
    }
    Engine::Log::Error("No credits available.");
    return std::nullopt;
}

void AccountClaimablePackageCredits::AddCredits(const std::string& groupId, int32_t credits) {
    auto it = Find(_credits, groupId);
    if (it == _credits.end()) {
        // A new group starts at 0 so that its first amount takes the same clamped sum as later
        // ones. Growing the list can invalidate iterators, so a fresh one is taken afterwards.
        _credits.emplace_back(groupId, 0);
        it = std::prev(_credits.end());
    }
    // Widened before adding: 2,147,483,600 plus 100 is held at 2,147,483,647 instead of
    // overflowing. A negative amount lowers the count, and a group that reaches 0 here stays in
    // the list.
    const int64_t sum = static_cast<int64_t>(it->second) + credits;
    it->second = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void AccountClaimablePackageCredits::UseCredit(const std::string& groupId) {
    const auto it = Find(_credits, groupId);
    if (it == _credits.end() || it->second <= 0) {
        Engine::Log::Error("Cannot use credit for claimable package group id " + groupId + ". No credits left.");
        return;
    }
    // The last credit removes the entry, so a group that gains credits again later goes to the end
    // of the order.
    if (it->second == 1)
        _credits.erase(it);
    else
        --it->second;
}

Engine::Promise<Account::RuvoResourceBundle> AccountClaimablePackageCredits::ClaimSpecificPackage(
    const std::string& groupId) {
    using Harlo::Quindle::Lobby::QuindleResponseStatus;
    auto request = std::make_shared<ClaimPackageWithCreditsRequest>();
    request->claimable_package_group_id = groupId;
    // Read when the request is built, so UseCredit must come after the claim: with 3 credits this
    // sends 3, but 2 if one had already been used.
    request->credits_left = GetCreditsForClaimablePackage(groupId);
    return request->Send().Then([](const Account::ClaimResponse& reply) -> Engine::Promise<Account::RuvoResourceBundle> {
        using P = Engine::Promise<Account::RuvoResourceBundle>;
        if (reply.status == QuindleResponseStatus::STATUS_SUCCESS)
            return P::Resolved(ShopBundles::FromClaim(reply, Account::RuvoBoxSource::Shop, Account::RuvoBoxSizeType::None));
        // A failing reply without a reason also rejects with an empty message, so an empty message
        // alone does not prove a repeated claim.
        if (reply.status == QuindleResponseStatus::STATUS_ALREADY_PERFORMED) return P::Rejected(std::string());
        return P::Rejected(reply.reason.value_or(""));
    });
}

void AccountClaimablePackageCredits::ClaimAllPackages(const std::string& sceneToLoadWhenDone) {
    OutOfMatch::Screens::Shop::RuvoShopUtils::ShowClaimCeremony(sceneToLoadWhenDone, Account::ClaimResponse{});
}

}  // namespace Ruvo::Shop
