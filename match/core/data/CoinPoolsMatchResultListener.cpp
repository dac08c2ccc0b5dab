#include "match/core/data/CoinPoolsMatchResultListener.h"

#include <algorithm>

#include "contracts/account/MatchAccountHooks.h"

namespace Ruvo::Match {

void CoinPoolsMatchResultListener::OnQuindleMessage(const ClientMatchResultsGenericMessage& message) {
    const std::string matchType = message.match_type.value_or("");
    // In 64 bits: a pool near the int range minus a negative coin count must not wrap.
    const long long left =
        static_cast<long long>(MatchAccountHooks::GetMatchTypeCoinPool(matchType)) - message.ruvo_coins;
    MatchAccountHooks::SetCoinPool(matchType, static_cast<int>(std::clamp<long long>(left, 0, INT32_MAX)));
}

}  // namespace Ruvo::Match
