#pragma once
// The transactions on the account's match types: enabling one, and the box and token counts of
// one match type. The counts change through AccountMatchesTypeInfo::UpdateMatchTypeInfo, so
// the box cost and the victories stay; an id that names no match type is logged there and
// changes nothing.
#include <cstdint>
#include <string>

#include "meta/account/transactions/SimpleIntAccountTransaction.h"

namespace Ruvo::Account {

// Appends the id to the enabled match types (also when it is there already).
class AccountAddMatchTypeTransaction : public IAccountTransaction {
public:
    explicit AccountAddMatchTypeTransaction(std::string matchTypeId) : _matchTypeId(std::move(matchTypeId)) {}
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::MatchType; }

private:
    std::string _matchTypeId;
};

// Boxes += boxes delta; Tokens += tokens delta - boxes delta x TokensPerBox: the tokens delta
// counts every token earned, those spent on the new boxes included.
class AccountRuvoTokensTransaction : public IAccountTransaction {
public:
    AccountRuvoTokensTransaction(std::string matchTypeId, int32_t tokensDelta, int32_t boxesDelta)
        : _matchTypeId(std::move(matchTypeId)), _tokensDelta(tokensDelta), _boxesDelta(boxesDelta) {}
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::MatchBoxTokens; }
    int32_t TokensDelta() const { return _tokensDelta; }
    int32_t BoxesDelta() const { return _boxesDelta; }
    const std::string& MatchTypeId() const { return _matchTypeId; }

private:
    std::string _matchTypeId;
    int32_t _tokensDelta;
    int32_t _boxesDelta;
};

// Boxes = the box count.
class AccountSetMatchBoxesTransaction : public SimpleIntAccountTransaction {
public:
    AccountSetMatchBoxesTransaction(std::string matchTypeId, int32_t boxes)
        : SimpleIntAccountTransaction(boxes), _matchTypeId(std::move(matchTypeId)) {}
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::MatchBoxes; }

private:
    std::string _matchTypeId;
};

// Tokens = the token count.
class AccountSetMatchTokensTransaction : public SimpleIntAccountTransaction {
public:
    AccountSetMatchTokensTransaction(std::string matchTypeId, int32_t tokens)
        : SimpleIntAccountTransaction(tokens), _matchTypeId(std::move(matchTypeId)) {}
    RuvoAccount Execute(RuvoAccount account) const override;
    AccountTransactionType Type() const override { return AccountTransactionType::MatchBoxTokens; }

private:
    std::string _matchTypeId;
};

}  // namespace Ruvo::Account
