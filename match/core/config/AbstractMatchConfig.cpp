/*
 * Turns the match configuration's JSON text into a record and back, and answers lookups on it.
 * Lookups scan their rows in order and take the first match, so with duplicates the earlier row
 * wins. A miss gives a fallback value or null, not an exception; only parsing throws.
 */
#include "match/core/config/AbstractMatchConfig.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace Ruvo::Match {

namespace {

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    // Sizes are compared first because std::equal takes no end for b and would read past a shorter
    // one. The casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

int MatchPlayerAssignmentData::GetRuvanLevel(const std::string& ruvanServerId) const {
    for (const auto& entry : ruvan_levels)
        if (EqualsIgnoreCase(entry.name, ruvanServerId)) return entry.level;
    // A character without an entry counts as level 1.
    return 1;
}

std::vector<::Ruvo::Data::RuvoBoxTokenEconomy> ModelsData::BuiltInBoxTokenRewards() {
    std::vector<::Ruvo::Data::RuvoBoxTokenEconomy> rows;
    rows.reserve(50);
    // Integer division makes the reward fall by one every second rank: rank 1 gives 25, ranks 2
    // and 3 give 24, and rank 50 gives 0.
    for (int rank = 1; rank <= 50; ++rank) rows.push_back({rank, 25 - rank / 2});
    return rows;
}

AbstractMatchConfig AbstractMatchConfig::Parse(const std::string& text) {
    // The false argument turns off the library's own exceptions; bad text yields a discarded
    // value, reported below as JsonRecordError.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw Harlo::Quindle::Utils::JsonRecordError("the configuration is not valid JSON");
    AbstractMatchConfig config;
    Harlo::Quindle::Utils::JsonRecord::FromJson(j, config, Harlo::Quindle::Utils::JsonMode::Http);
    return config;
}

std::string AbstractMatchConfig::ToJson() const {
    return Harlo::Quindle::Utils::JsonRecord::ToText(*this, Harlo::Quindle::Utils::JsonMode::Http);
}

const MatchPlayerAssignmentData* AbstractMatchConfig::GetMatchPlayerAssignmentDataBySecret(
    const std::string& secret) const {
    for (const auto& p : players)
        if (p.secret == secret) return &p;
    return nullptr;
}

MatchSettings AbstractMatchConfig::GetMatchSettings(const std::string& matchType, bool isTournament) const {
    for (const auto& row : models.match_settings_v1)
        if (row.match_type == matchType && row.is_tournament == isTournament) return row;
    Engine::Log::Error("Match setting for match type " + matchType + " is tournament " +
                       (isTournament ? "True" : "False") + " not found!");
    // The fallback holds default settings stamped with the requested type; the tournament flag is
    // not copied into it.
    MatchSettings row;
    row.match_type = matchType;
    return row;
}

MatchStormSettings AbstractMatchConfig::GetStormSettings(const std::string& matchType) const {
    for (const auto& row : models.match_storm_settings_v1)
        if (row.match_type == matchType) return row;
    // Left unstamped and unlogged, unlike the match settings fallback, because HasStorm compares
    // the returned type with the requested one to detect a miss.
    return MatchStormSettings{};
}

bool AbstractMatchConfig::HasStorm(const std::string& matchType) const {
    return GetStormSettings(matchType).match_type == matchType;
}

std::string AbstractMatchConfig::ToString() const {
    return "DedicatedServerConfig(players=" + std::to_string(player_count) + ")";
}

}  // namespace Ruvo::Match
