/*
 * Keeps the lobby's match type, the last started match and the last tournament, and turns the
 * stored ids into match type data through GameData. Preference-backed values go through one lazily
 * made set of typed preferences, while the started type is a plain static string. Starting a match
 * writes both kinds, and the runtime's reset clears the string and drops the preference objects.
 */
#include "match/core/data/MatchContext.h"

#include <memory>
#include <stdexcept>

#include "contracts/lobby/LobbyMatchHooks.h"
#include "engine/core/Runtime.h"
#include "foundation/harlo/playerprefs/PlayerPrefsBool.h"
#include "foundation/harlo/playerprefs/PlayerPrefsInt.h"
#include "foundation/harlo/playerprefs/PlayerPrefsString.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/data/GameData.h"

namespace Ruvo::Infrastructure::Services {

namespace {

using Harlo::PlayerPrefsExtensions::PlayerPrefsBool;
using Harlo::PlayerPrefsExtensions::PlayerPrefsInt;
using Harlo::PlayerPrefsExtensions::PlayerPrefsString;

// The typed values cache what they read; they are made again for every runtime so each one
// reads its own store.
struct Prefs {
    PlayerPrefsBool lastMatchIsTournament{MatchContext::LastMatchIsTournamentKey, false};
    PlayerPrefsInt lastMatchArenaSeed{MatchContext::LastMatchArenaSeedKey, 0};
    PlayerPrefsString lastLobbySelectedMatchType{MatchContext::LastLobbySelectedMatchTypeKey, ""};
    PlayerPrefsString lastSelectedTournamentId{MatchContext::LastSelectedTournamentKey, ""};
};

// A function-local static exists from its first use, so the slot does not depend on the order in
// which globals are initialised.
std::unique_ptr<Prefs>& PrefsSlot() {
    static std::unique_ptr<Prefs> prefs;
    return prefs;
}

Prefs& P() {
    auto& slot = PrefsSlot();
    if (!slot) slot = std::make_unique<Prefs>();
    return *slot;
}

// The constant exists for its initialiser, which registers the reset handler during static
// initialisation.
[[maybe_unused]] const bool g_resetRegisteredMatchContext = [] {
    Engine::Runtime::AddResetHandler("MatchContext", [] { MatchContext::ResetForTesting(); });
    return true;
}();

}  // namespace

void MatchContext::ResetForTesting() {
    _lastStartedMatchTypeId.clear();
    // Drops the cached objects without writing to the preferences; the next call to P() makes new
    // ones.
    PrefsSlot().reset();
}

std::string MatchContext::LobbySelectedMatchTypeId() { return P().lastLobbySelectedMatchType.Value(); }
void MatchContext::SetLobbySelectedMatchTypeId(const std::string& id) { P().lastLobbySelectedMatchType.SetValue(id); }

int MatchContext::LobbySelectedMatchTypeIndex() {
    // An empty selection never reaches the settings store. Index 0 can therefore mean either no
    // selection or the first entry.
    if (!IsLastLobbySelectedMatchTypeSet()) return 0;
    return Match::MatchSettingsStore::GetMatchSettingsIndexById(LobbySelectedMatchTypeId());
}

bool MatchContext::LastStartedMatchIsTournament() { return P().lastMatchIsTournament.Value(); }
void MatchContext::SetLastStartedMatchIsTournament(bool value) { P().lastMatchIsTournament.SetValue(value); }
std::string MatchContext::LastSelectedTournamentId() { return P().lastSelectedTournamentId.Value(); }
void MatchContext::SetLastSelectedTournamentId(const std::string& id) { P().lastSelectedTournamentId.SetValue(id); }
int MatchContext::LastArenaLayoutSeed() { return P().lastMatchArenaSeed.Value(); }
void MatchContext::SetLastArenaLayoutSeed(int seed) { P().lastMatchArenaSeed.SetValue(seed); }

void MatchContext::SetStartedMatchTypeData(const std::string& matchTypeId, bool isTournamentMatch, int arenaSeed) {
    SetLastArenaLayoutSeed(arenaSeed);
    SetLastStartedMatchIsTournament(isTournamentMatch);
    SetLastStartedMatchTypeId(matchTypeId);
    // A tournament match leaves the lobby's choice alone: with "a" selected, starting tournament
    // type "b" records "b" as started and the lobby still shows "a".
    if (!isTournamentMatch) SetLobbySelectedMatchType(matchTypeId);
}

void MatchContext::InitializeLobbySelectedMatchType() {
    const std::string current = LobbySelectedMatchTypeId();
    // The empty test comes first, so the selection rule is asked only about a real id. A selection
    // that is still allowed is kept as it is.
    if (current.empty() || !LobbyMatchHooks::IsMatchTypeAllowedForSelection(current))
        SetLobbySelectedMatchTypeId(LobbyMatchHooks::GetAnyMatchTypeIdEnabledForSelection());
}

Data::MatchTypeData* MatchContext::GetStartedMatchTypeData() {
    // The started id is not a preference, so after a restart this throws until a match is started
    // again, even though the seed and tournament flag are still stored.
    if (!IsLastStartedMatchTypeIdSet()) throw std::logic_error("Started match type is not set");
    auto* data = Data::GameData::Instance();
    return data ? data->GetMatchTypeByID(_lastStartedMatchTypeId) : nullptr;
}

Data::MatchTypeData* MatchContext::GetLobbySelectedTypeData() {
    if (!IsLastLobbySelectedMatchTypeSet()) throw std::logic_error("Lobby match type is not set");
    auto* data = Data::GameData::Instance();
    // Null means either that no store exists or that it does not hold the type; an unset selection
    // has already thrown above.
    return data ? data->GetMatchTypeByID(LobbySelectedMatchTypeId()) : nullptr;
}

}  // namespace Ruvo::Infrastructure::Services
