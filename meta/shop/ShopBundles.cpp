/*
 * Converts a claim reply into a bundle of gains and tells whether a bundle holds anything to show,
 * which decides if a claim ceremony has a display.
 */
#include "meta/shop/ShopBundles.h"

#include "meta/account/ClaimRewardUtils.h"

namespace Ruvo::Shop::ShopBundles {

Account::RuvoResourceBundle FromClaim(const Account::ClaimResponse& response, Account::RuvoBoxSource boxSource,
                                      Account::RuvoBoxSizeType sizeType) {
    return Account::ClaimRewardUtils::ConvertClaimResponseToResourceBundle(response, boxSource, sizeType);
}

bool IsEmpty(const Account::RuvoResourceBundle& bundle) {
    bool power = false;
    // Power counts by amount, not by presence: entries of 0 alone leave the bundle empty, while a
    // single positive one fills it.
    for (const auto& [id, amount] : bundle.RuvanPower) power = power || amount > 0;
    return bundle.Gems <= 0 && bundle.RuvoCoins <= 0 && bundle.Stars <= 0 && !power && bundle.Ruvans.empty() &&
           bundle.RuvanSkins.empty() && bundle.MatchTypes.empty() && bundle.RealPrizeCodeToPrizeId.empty();
}

}  // namespace Ruvo::Shop::ShopBundles
