#include "meta/account/RuvoResourceBundle.h"

namespace Ruvo::Account {

int RuvoResourceBundle::UniqueItemTypeCount() const {
    // Each test adds 1 or 0: 50 gems and two skins give 2.
    return (Gems > 0) + (RuvoCoins > 0) + (Stars > 0) + !RuvanPower.empty() + !MatchTypes.empty() +
           !RuvanSkins.empty() + !RealPrizeCodeToPrizeId.empty();
}

bool RuvoResourceBundle::IsEmpty() const {
    // A bundle holding only Ruvans is not empty, although UniqueItemTypeCount() gives 0 for it.
    return Gems == 0 && RuvoCoins == 0 && Stars == 0 && RuvanPower.empty() && Ruvans.empty() && MatchTypes.empty() &&
           RealPrizeCodeToPrizeId.empty() && RuvanSkins.empty();
}

}  // namespace Ruvo::Account
