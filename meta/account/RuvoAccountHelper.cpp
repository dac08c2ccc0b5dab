/*
 * Each getter fetches the character's whole entry afresh through Of() and returns one field of it,
 * so nothing is cached between calls.
 */
#include "meta/account/RuvoAccountHelper.h"

#include "meta/account/AccountManager.h"

namespace Ruvo::Account {

namespace {

RuvanResources Of(const std::string& ruvanId) {
    // The entry is returned by value, so a getter holds no reference into the account.
    const AccountManager* manager = AccountManager::Current();
    return manager ? manager->Account().RuvansResources.GetRuvanResourcesByName(ruvanId) : RuvanResources::Empty;
}

}  // namespace

int32_t RuvoAccountHelper::GetRuvanLevelByRuvanId(const std::string& ruvanId) { return Of(ruvanId).Level; }
int32_t RuvoAccountHelper::GetRuvanPowerByRuvanId(const std::string& ruvanId) { return Of(ruvanId).Power; }
bool RuvoAccountHelper::IsRuvanUnlocked(const std::string& ruvanId) { return Of(ruvanId).Unlocked; }

}  // namespace Ruvo::Account
