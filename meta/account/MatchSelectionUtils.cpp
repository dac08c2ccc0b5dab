/*
 * Decides whether a match type can be selected by running checks from general to specific: game
 * data, then party rules, then the account's own list, then the shared free-for-all cache. The
 * search for any selectable type applies the same decision to each entry in turn. The cache is
 * made on demand and dropped by the runtime's reset handler.
 */
#include "meta/account/MatchSelectionUtils.h"

#include <algorithm>
#include <memory>

#include "backend/lobby/party/QuindlePartyStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "meta/account/AccountManager.h"

namespace Ruvo::OutOfMatch::Utils {

namespace {

std::unique_ptr<GlobalUnlockedMatchTypes>& Cache() {
    static std::unique_ptr<GlobalUnlockedMatchTypes> cache;
    return cache;
}

[[maybe_unused]] const bool g_resetRegisteredMatchSelectionUtils = [] {
    Engine::Runtime::AddResetHandler("MatchSelectionUtils", [] { MatchSelectionUtils::ResetStaticState(); });
    return true;
}();

}  // namespace

GlobalUnlockedMatchTypes& MatchSelectionUtils::GlobalFreeMatchTypeCache() {
    // Made again at the first call after a reset, so a reference kept across ResetStaticState
    // would dangle; fetch it anew at each use.
    if (!Cache()) Cache() = std::make_unique<GlobalUnlockedMatchTypes>();
    return *Cache();
}

void MatchSelectionUtils::ResetStaticState() { Cache().reset(); }

bool MatchSelectionUtils::IsMatchTypeAllowedForSelection(const std::string& matchTypeId) {
    Data::GameData* data = Data::GameData::Instance();
    Data::MatchTypeData* type = data ? data->GetMatchTypeByID(matchTypeId) : nullptr;
    if (!type) {
        Engine::Log::Error("MatchSelectionUtils: Match type does not exist: " + matchTypeId);
        return false;
    }
    using Harlo::Quindle::Lobby::QuindlePartyStore;
    // Party limits apply only inside a party, so a lone player is not held to the minimum size.
    // Both bounds are inclusive: with a range of 2 to 3, a party of 4 is refused.
    if (QuindlePartyStore::IsInParty()) {
        if (!QuindlePartyStore::IsLocalPlayerLeader()) return false;
        const int size = QuindlePartyStore::PartySize();
        if (size > type->MaxPartySize() || size < type->MinPartySize()) return false;
    }
    if (auto* manager = Account::AccountManager::Current()) {
        const auto enabled = manager->Account().EnabledMatchTypes;
        if (std::find(enabled.begin(), enabled.end(), matchTypeId) != enabled.end()) return true;
    }
    // Also reached when there is no account manager, so free types stay selectable without an
    // account.
    return GlobalFreeMatchTypeCache().IsFreeMatchType(matchTypeId);
}

std::optional<std::string> MatchSelectionUtils::GetAnyMatchTypeIdEnabledForSelection() {
    Data::GameData* data = Data::GameData::Instance();
    if (!data) return std::nullopt;
    for (Data::MatchTypeData* type : data->MatchTypes())
        if (type && IsMatchTypeAllowedForSelection(type->ID())) return type->ID();
    // No result is a normal outcome, for example for a party member who is not the leader.
    return std::nullopt;
}

}  // namespace Ruvo::OutOfMatch::Utils
