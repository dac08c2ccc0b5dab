#pragma once
// One queued change of the account. Execute changes the account it is given and returns it; a
// transaction keeps nothing but its constructor arguments, so it may be applied more than once
// (a preview applies it to a copy).
#include "meta/account/AccountTransactionType.h"
#include "meta/account/RuvoAccount.h"

namespace Ruvo::Account {

class IAccountTransaction {
public:
    virtual ~IAccountTransaction() = default;
    virtual RuvoAccount Execute(RuvoAccount account) const = 0;
    virtual AccountTransactionType Type() const = 0;
};

}  // namespace Ruvo::Account
