/*
 * Works on a by-value copy of the account. The count changes read the match type's current info,
 * alter what they are for, and write boxes, tokens and victories back together, so the values not
 * meant to change must be passed through from info.
 */
#include "meta/account/transactions/MatchTypeTransactions.h"

#include "meta/account/transactions/SaturatingSum.h"

namespace Ruvo::Account {

RuvoAccount AccountAddMatchTypeTransaction::Execute(RuvoAccount account) const {
    account.EnabledMatchTypes.push_back(_matchTypeId);
    return account;
}

RuvoAccount AccountRuvoTokensTransaction::Execute(RuvoAccount account) const {
    const AccountMatchTypeInfo info = account.MatchesTypeInfo.GetInfoByType(_matchTypeId);
    const int32_t boxes = SaturatingAdd(info.Boxes, _boxesDelta, "Boxes");
    // With 80 tokens, 100 per box, a tokens delta of 150 and a boxes delta of 2, this gives 80 +
    // 150 - 200 = 30. The casts make the sum and the product 64-bit, so neither wraps before
    // SaturatingSum() bounds the result.
    const int32_t tokens = SaturatingSum(static_cast<int64_t>(info.Tokens) + _tokensDelta -
                                             static_cast<int64_t>(_boxesDelta) * info.TokensPerBox,
                                         "Tokens");
    account.MatchesTypeInfo.UpdateMatchTypeInfo(_matchTypeId, boxes, tokens, info.Victories);
    return account;
}

RuvoAccount AccountSetMatchBoxesTransaction::Execute(RuvoAccount account) const {
    const AccountMatchTypeInfo info = account.MatchesTypeInfo.GetInfoByType(_matchTypeId);
    account.MatchesTypeInfo.UpdateMatchTypeInfo(_matchTypeId, Value, info.Tokens, info.Victories);
    return account;
}

RuvoAccount AccountSetMatchTokensTransaction::Execute(RuvoAccount account) const {
    const AccountMatchTypeInfo info = account.MatchesTypeInfo.GetInfoByType(_matchTypeId);
    account.MatchesTypeInfo.UpdateMatchTypeInfo(_matchTypeId, info.Boxes, Value, info.Victories);
    return account;
}

}  // namespace Ruvo::Account
