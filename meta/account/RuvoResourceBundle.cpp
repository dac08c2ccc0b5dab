#include "meta/account/RuvoResourceBundle.h"

namespace Ruvo::Account {

int RuvoResourceBundle::UniqueItemTypeCount() const {
    return (Gems > 0) + (RuvoCoins > 0) + (Stars > 0) + !RuvanPower.empty() + !MatchTypes.empty() +
           !RuvanSkins.empty() + !RealPrizeCodeToPrizeId.empty();
}

}  // namespace Ruvo::Account
