#pragma once
// A claim reply of the shop's requests as the gains it grants (the account's conversion of a
// claim reply, ClaimRewardUtils: amounts, lists, power and prize codes; the reply's box type
// unless a size is given).
#include "meta/account/ClaimResponse.h"
#include "meta/account/RuvoResourceBundle.h"

namespace Ruvo::Shop::ShopBundles {

Account::RuvoResourceBundle FromClaim(const Account::ClaimResponse& response, Account::RuvoBoxSource boxSource,
                                      Account::RuvoBoxSizeType sizeType);
// Gives nothing: no amount above 0, no power, character, skin, match type or prize.
bool IsEmpty(const Account::RuvoResourceBundle& bundle);

}  // namespace Ruvo::Shop::ShopBundles
