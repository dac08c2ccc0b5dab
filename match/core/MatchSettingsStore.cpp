/*
 * Turns the backend's match settings rows into lookup tables by match type, with regular and
 * tournament rows kept apart. SetData replaces the tables: it drops rows the game data does not
 * know, sorts the rest and files each one. The lookups then read only what the last SetData left.
 * Outside a dedicated server it also keeps the full rows and the ordered list of selectable match
 * types.
 */
#include "match/core/MatchSettingsStore.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"

namespace Ruvo::Match {

// The match type is not copied, as it is the key under which SetData files the result.
ClientSingleMatchSettings ClientSingleMatchSettings::From(const MatchSettings& row) {
    ClientSingleMatchSettings s;
    s.CurrencyRequiredForVictory = row.currency_required_for_victory;
    s.StructureHp = row.structure_hp;
    s.StructureSafeLevels = {row.structure_safe_level_1, row.structure_safe_level_2, row.structure_safe_level_3};
    s.InitialCurrencyInStructure = row.initial_currency_in_structure;
    s.RespawnCooldown = row.respawn_cooldown;
    s.CratesHp = row.crates_hp;
    s.PlayerModelsScale = row.player_models_scale;
    s.IsAutoUnlocked = row.is_auto_unlocked;
    s.OrderInClient = row.order_in_client;
    return s;
}

// Fields not set here keep the defaults of MatchSettings. The row takes effect only once the
// caller passes it to SetData.
MatchSettings MatchSettingsStore::TrainingLoginRow() {
    MatchSettings row;
    row.match_type = ::Ruvo::Data::MatchTypeIds::TRAINING;
    row.max_match_time = 999999;
    row.respawn_cooldown = 5.0f;
    return row;
}

void MatchSettingsStore::SetData(const std::vector<MatchSettings>& settings) {
    const bool phone = !ProcessRole::IsDedicatedServer();
    _regularMatchSettings.clear();
    _tournamentMatchSettings.clear();
    if (phone) {
        _localPlayAuthorityRegularMatchSettings.clear();
        _localPlayAuthorityTournamentMatchSettings.clear();
    }

    ::Ruvo::Data::GameData* gameData = ::Ruvo::Data::GameData::Instance();
    // Without game data no row is kept and each is logged as an error. So a kept row proves that
    // gameData is not null, which the visible check below relies on.
    std::vector<MatchSettings> kept;
    for (const auto& row : settings) {
        if (gameData && gameData->MatchTypeExists(row.match_type))
            kept.push_back(row);
        else
            Engine::Log::Error("Match type " + row.match_type +
                               " from backend does not exist in client's scriptable objects");
    }
    // Rows of equal order keep their incoming sequence. The sort also decides which duplicate wins
    // below: of two regular rows for one type with orders 5 and 2, the row with 5 is filed last
    // and its settings stay, while the type keeps the list position it got from the row with 2.
    std::stable_sort(kept.begin(), kept.end(), [](const MatchSettings& a, const MatchSettings& b) {
        return a.order_in_client < b.order_in_client;
    });

    auto visible = [&](const MatchSettings& row) {
        const ::Ruvo::Data::MatchTypeData* type = gameData->FindMatchType(row.match_type);
        return type && type->HasClientData() && type->IsVisibleInMatchTypeSelection();
    };
    // Only regular rows enter this list, so a match type that has just a tournament row is absent
    // from it.
    if (phone) _matchTypesByOrder.clear();
    // A second row for the same match type and kind replaces the first, on both roles.
    for (const auto& row : kept) {
        if (row.is_tournament) {
            _tournamentMatchSettings[row.match_type] = ClientSingleMatchSettings::From(row);
            if (phone) _localPlayAuthorityTournamentMatchSettings[row.match_type] = row;
        } else {
            _regularMatchSettings[row.match_type] = ClientSingleMatchSettings::From(row);
            if (phone) {
                _localPlayAuthorityRegularMatchSettings[row.match_type] = row;
                if (visible(row) && std::find(_matchTypesByOrder.begin(), _matchTypesByOrder.end(), row.match_type) ==
                                        _matchTypesByOrder.end())
                    _matchTypesByOrder.push_back(row.match_type);
            }
        }
    }
}

// The reference points into the map, so it must not be held across a SetData call, which clears
// the entries.
const ClientSingleMatchSettings& MatchSettingsStore::GetMatchSettings(bool isTournament, const std::string& matchType) {
    const auto& map = isTournament ? _tournamentMatchSettings : _regularMatchSettings;
    auto it = map.find(matchType);
    if (it == map.end())
        throw std::out_of_range("No " + std::string(isTournament ? "tournament" : "regular") + " match settings for " +
                                matchType);
    return it->second;
}

// Looks at regular rows only. The ids come in the map's key order, not by OrderInClient.
std::vector<std::string> MatchSettingsStore::GetAutoUnlockedMatchTypes() {
    std::vector<std::string> ids;
    for (const auto& [id, settings] : _regularMatchSettings)
        if (settings.IsAutoUnlocked) ids.push_back(id);
    return ids;
}

// An unknown id answers 0, which is also the index of the first entry, so only the log tells them
// apart.
int MatchSettingsStore::GetMatchSettingsIndexById(const std::string& id) {
    auto it = std::find(_matchTypesByOrder.begin(), _matchTypesByOrder.end(), id);
    if (it == _matchTypesByOrder.end()) {
        Engine::Log::Error("Match type " + id + " does not exist in store data");
        return 0;
    }
    return static_cast<int>(it - _matchTypesByOrder.begin());
}

void MatchSettingsStore::ResetForTesting() {
    _regularMatchSettings.clear();
    _tournamentMatchSettings.clear();
    _matchTypesByOrder.clear();
    _localPlayAuthorityRegularMatchSettings.clear();
    _localPlayAuthorityTournamentMatchSettings.clear();
}

}  // namespace Ruvo::Match
