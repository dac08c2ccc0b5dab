/*
 * Decides whether an account may lead a party by looking up its enabled match types in the game
 * data.
 */
#include "meta/account/RuvoAccount.h"

#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"

namespace Ruvo::Account {

bool RuvoAccount::IsEligibleToLeadParty() const {
    const Data::GameData* data = Data::GameData::Instance();
    if (!data) return false;
    for (const std::string& id : EnabledMatchTypes) {
        const Data::MatchTypeData* type = data->FindMatchType(id);
        // Ids without data are skipped; one type allowing two or more is enough.
        if (type && type->MaxPartySize() > 1) return true;
    }
    return false;
}

}  // namespace Ruvo::Account
