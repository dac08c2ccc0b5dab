/*
 * Changes one character's entry inside a by-value copy of the account and returns the copy; the
 * unlock also notifies listeners on the way.
 */
#include "meta/account/transactions/RuvanTransactions.h"

#include "backend/utils/ListenerUtils.h"
#include "meta/account/transactions/SaturatingSum.h"

namespace Ruvo::Account {

RuvoAccount SetRuvanLevelAccountTransaction::Execute(RuvoAccount account) const {
    account.RuvansResources.UpdateRuvanLevel(_ruvanId, _level);
    return account;
}

RuvoAccount SetRuvanPowerAccountTransaction::Execute(RuvoAccount account) const {
    account.RuvansResources.UpdateRuvanPower(_ruvanId, _power);
    return account;
}

RuvoAccount AddRuvanPowerAccountTransaction::Execute(RuvoAccount account) const {
    // The current power is read first because UpdateRuvanPower() takes the new total: 30 with a
    // delta of 12 is written as 42.
    const int32_t power = account.RuvansResources.GetRuvanResourcesByName(_ruvanId).Power;
    account.RuvansResources.UpdateRuvanPower(_ruvanId, SaturatingAdd(power, _powerDelta, "Power"));
    return account;
}

RuvoAccount UnlockRuvanAccountTransaction::Execute(RuvoAccount account) const {
    account.RuvansResources.SetRuvanUnlocked(_ruvanId);
    // This comes before the changed account is returned, so the caller has not stored the unlock
    // yet when the call is made.
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IManageRuvanListener>(
        [&](IManageRuvanListener& listener) { listener.OnRuvanUnlocked(_ruvanId, _origin); });
    return account;
}

}  // namespace Ruvo::Account
