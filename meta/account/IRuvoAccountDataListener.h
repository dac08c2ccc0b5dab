#pragma once
// Told after every commit of the account's transactions. Reached through the listener registry.
namespace Ruvo::Account {

class IRuvoAccountDataListener {
public:
    virtual ~IRuvoAccountDataListener() = default;
    virtual void AccountTransactionsCommitted() = 0;
};

}  // namespace Ruvo::Account
