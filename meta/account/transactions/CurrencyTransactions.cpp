/*
 * Each Execute() changes one balance in its own by-value copy of the account and returns that
 * copy, so the caller's account stays as it was until the result is stored. The field name passed
 * to SaturatingAdd() only labels the log warning.
 */
#include "meta/account/transactions/CurrencyTransactions.h"

#include <algorithm>

#include "meta/account/transactions/SaturatingSum.h"

namespace Ruvo::Account {

RuvoAccount AccountAddGemsTransaction::Execute(RuvoAccount account) const {
    account.Gems = SaturatingAdd(account.Gems, Value, "Gems");
    return account;
}

RuvoAccount AccountAddRuvoCoinsTransaction::Execute(RuvoAccount account) const {
    account.RuvoCoins = SaturatingAdd(account.RuvoCoins, Value, "RuvoCoins");
    return account;
}

RuvoAccount AccountAddPremiumTransaction::Execute(RuvoAccount account) const {
    account.Premium = SaturatingAdd(account.Premium, Value, "Premium");
    return account;
}

RuvoAccount AccountAddStarsTransaction::Execute(RuvoAccount account) const {
    account.Stars = SaturatingAdd(account.Stars, Value, "Stars");
    // Must follow the sum: 90 stars plus 20 with a highest of 100 give 110 for both. A negative
    // Value lowers Stars and leaves HighestStars alone.
    account.HighestStars = std::max(account.HighestStars, account.Stars);
    return account;
}

RuvoAccount AccountRuvoCoinsTransaction::Execute(RuvoAccount account) const {
    account.RuvoCoins = SaturatingAdd(account.RuvoCoins, _delta, "RuvoCoins");
    return account;
}

RuvoAccount IncrementAccountXpTransaction::Execute(RuvoAccount account) const {
    account.Xp = SaturatingAdd(account.Xp, _xpDelta, "Xp");
    return account;
}

}  // namespace Ruvo::Account
