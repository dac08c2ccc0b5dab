/*
 * Takes an account by value, adds an amount to it and returns the result. Four of the classes keep
 * the amount in the base's Value and inherit its constructor, while the other two derive from
 * IAccountTransaction directly and hold a private delta. Type() tells them apart without a cast,
 * except for the two coin transactions, which report the same type.
 */
#pragma once
// The transactions that add to one balance of the account: gems, coins, premium, stars (which
// also raise the highest star count) and XP. A sum past the 32-bit range stops at its bound.
#include <cstdint>

#include "meta/account/transactions/SimpleIntAccountTransaction.h"

namespace Ruvo::Account {

class AccountAddGemsTransaction : public SimpleIntAccountTransaction {
public:
    using SimpleIntAccountTransaction::SimpleIntAccountTransaction;
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::Gems; }
};

class AccountAddRuvoCoinsTransaction : public SimpleIntAccountTransaction {
public:
    using SimpleIntAccountTransaction::SimpleIntAccountTransaction;
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::RuvoCoins; }
};

class AccountAddPremiumTransaction : public SimpleIntAccountTransaction {
public:
    using SimpleIntAccountTransaction::SimpleIntAccountTransaction;
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::Premium; }
};

class AccountAddStarsTransaction : public SimpleIntAccountTransaction {
public:
    using SimpleIntAccountTransaction::SimpleIntAccountTransaction;
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::Stars; }
};

// Shares AccountTransactionType::RuvoCoins with AccountAddRuvoCoinsTransaction but is no
// SimpleIntAccountTransaction, so Type() alone does not justify a cast to either class. The delta
// has no accessor.
class AccountRuvoCoinsTransaction : public IAccountTransaction {
public:
    explicit AccountRuvoCoinsTransaction(int32_t delta) : _delta(delta) {}
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::RuvoCoins; }

private:
    int32_t _delta;
};

// XpDelta() is the amount asked for; when the sum stops at its bound, the account gains less than
// that.
class IncrementAccountXpTransaction : public IAccountTransaction {
public:
    explicit IncrementAccountXpTransaction(int32_t xpDelta) : _xpDelta(xpDelta) {}
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::Xp; }
    int32_t XpDelta() const { return _xpDelta; }

private:
    int32_t _xpDelta;
};

}  // namespace Ruvo::Account
