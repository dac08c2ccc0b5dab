/*
 * Binds the match-side hooks to the account code through lambdas that capture nothing, so
 * installing them needs no account to exist yet.
 */
#include "meta/account/AccountCoreInstall.h"

#include "contracts/account/AccountHooks.h"
#include "contracts/account/MatchAccountHooks.h"
#include "meta/account/AccountManager.h"
#include "meta/account/MatchPassesResolver.h"
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"
#include "meta/account/RuvoAccountHelper.h"

namespace Ruvo::Account {

void InstallAccountCore() {
    MatchAccountHooks::UserEnteredMatch = [] { MatchPassesResolver::UserEnteredMatch(); };
    MatchAccountHooks::GetMatchTypeCoinPool = [](const std::string& matchType) {
        return MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool(matchType);
    };
    MatchAccountHooks::SetCoinPool = [](const std::string& matchType, int coins) {
        MatchTypeRuvoCoinPoolsResolver::SetCoinPool(matchType, coins);
    };
    MatchAccountHooks::GetRuvanLevel = [](const std::string& ruvanId) {
        return RuvoAccountHelper::GetRuvanLevelByRuvanId(ruvanId);
    };
    // Looks the manager up on each call rather than at install, so the name follows whichever
    // manager ran InitAccount last and is an empty string while there is none.
    AccountHooks::AccountName = [] {
        const AccountManager* manager = AccountManager::Current();
        return manager ? manager->Account().Name : std::string();
    };
}

}  // namespace Ruvo::Account
