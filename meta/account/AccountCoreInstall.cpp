#include "meta/account/AccountCoreInstall.h"

#include "contracts/account/MatchAccountHooks.h"
#include "meta/account/MatchPassesResolver.h"
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"

namespace Ruvo::Account {

void InstallAccountCore() {
    MatchAccountHooks::UserEnteredMatch = [] { MatchPassesResolver::UserEnteredMatch(); };
    MatchAccountHooks::GetMatchTypeCoinPool = [](const std::string& matchType) {
        return MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool(matchType);
    };
    MatchAccountHooks::SetCoinPool = [](const std::string& matchType, int coins) {
        MatchTypeRuvoCoinPoolsResolver::SetCoinPool(matchType, coins);
    };
}

}  // namespace Ruvo::Account
