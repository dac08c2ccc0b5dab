/*
 * Pairs a character id with the change to make to its entry, so the change can be kept and applied
 * later through Execute(). The classes hold their own copies of the id and the value and never
 * alter them afterwards. Execute() is const and returns the changed account, which the caller has
 * to store.
 */
#pragma once
// The transactions on one character's entry: its level, its power (set, or added to) and its
// unlock. The unlock tells every IManageRuvanListener each time it is applied.
#include <cstdint>
#include <string>

#include "meta/account/IAccountTransaction.h"
#include "meta/account/IManageRuvanListener.h"

namespace Ruvo::Account {

// The level is passed on as given; this class checks no range.
class SetRuvanLevelAccountTransaction : public IAccountTransaction {
public:
    SetRuvanLevelAccountTransaction(std::string ruvanId, int32_t level) : _ruvanId(std::move(ruvanId)), _level(level) {}
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::RuvanLevel; }

private:
    std::string _ruvanId;
    int32_t _level;
};

// Applying it twice leaves the same power as applying it once, unlike
// AddRuvanPowerAccountTransaction.
class SetRuvanPowerAccountTransaction : public IAccountTransaction {
public:
    SetRuvanPowerAccountTransaction(std::string ruvanId, int32_t power) : _ruvanId(std::move(ruvanId)), _power(power) {}
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::RuvanSetPower; }

private:
    std::string _ruvanId;
    int32_t _power;
};

// PowerDelta() is the amount asked for; the entry gains less when the sum stops at the 32-bit
// bound.
class AddRuvanPowerAccountTransaction : public IAccountTransaction {
public:
    AddRuvanPowerAccountTransaction(std::string ruvanId, int32_t powerDelta)
        : _ruvanId(std::move(ruvanId)), _powerDelta(powerDelta) {}
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::RuvanAddPower; }
    const std::string& RuvanId() const { return _ruvanId; }
    int32_t PowerDelta() const { return _powerDelta; }

private:
    std::string _ruvanId;
    int32_t _powerDelta;
};

// The origin is not written to the account; it only goes to the listeners with the id.
class UnlockRuvanAccountTransaction : public IAccountTransaction {
public:
    UnlockRuvanAccountTransaction(std::string ruvanId, ReceivedResourcesOrigin origin)
        : _ruvanId(std::move(ruvanId)), _origin(origin) {}
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::Ruvan; }

private:
    std::string _ruvanId;
    ReceivedResourcesOrigin _origin;
};

}  // namespace Ruvo::Account
