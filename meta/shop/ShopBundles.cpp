#include "meta/shop/ShopBundles.h"

namespace Ruvo::Shop::ShopBundles {

Account::RuvoResourceBundle FromClaim(const Account::ClaimResponse& response, Account::RuvoBoxSource boxSource,
                                      Account::RuvoBoxSizeType sizeType) {
    Account::RuvoResourceBundle bundle;
    bundle.Gems = response.gems;
    bundle.Stars = response.stars;
    bundle.RuvoCoins = response.ruvo_coins;
    bundle.MatchTypes = response.match_types.value_or(std::vector<std::string>{});
    bundle.Ruvans = response.ruvans.value_or(std::vector<std::string>{});
    bundle.RuvanSkins = response.skins.value_or(std::vector<std::string>{});
    bundle.RuvanPower = response.PowerByRuvan();
    bundle.RealPrizeCodeToPrizeId = response.PrizeCodes();
    bundle.BoxSource = boxSource;
    bundle.BoxSizeType = sizeType != Account::RuvoBoxSizeType::None ? sizeType : response.box_type;
    return bundle;
}

bool IsEmpty(const Account::RuvoResourceBundle& bundle) {
    bool power = false;
    for (const auto& [id, amount] : bundle.RuvanPower) power = power || amount > 0;
    return bundle.Gems <= 0 && bundle.RuvoCoins <= 0 && bundle.Stars <= 0 && !power && bundle.Ruvans.empty() &&
           bundle.RuvanSkins.empty() && bundle.MatchTypes.empty() && bundle.RealPrizeCodeToPrizeId.empty();
}

}  // namespace Ruvo::Shop::ShopBundles
