/*
 * Parses an arriving match configuration and judges it, and makes a printable copy of the text for
 * logs. Check returns at the first reason to refuse, going from parsing through match type, player
 * slots and repeated players to team ids; only a configuration that passes all of these collects
 * warnings. A verdict refused after parsing still holds its config, so callers must ask Accepted()
 * instead of testing whether config is set.
 */
#include "match/core/config/MatchConfigValidator.h"

#include <set>

#include "match/core/data/MatchTypeIds.h"

namespace Ruvo::Match {

namespace {

// Edits the caller's document in place. The member is erased before the loop starts, so the object
// does not change while it is being iterated.
void StripSecrets(nlohmann::json& j) {
    if (j.is_object()) {
        j.erase("secret");
        for (auto& [key, value] : j.items()) StripSecrets(value);
    } else if (j.is_array()) {
        for (auto& value : j) StripSecrets(value);
    }
}

}  // namespace

std::string MatchConfigValidator::WithoutSecrets(const std::string& text) {
    // The last two arguments mean no callback and no exceptions: bad text comes back as a
    // discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return "<not JSON, " + std::to_string(text.size()) + " characters>";
    StripSecrets(j);
    return j.dump();
}

MatchConfigVerdict MatchConfigValidator::Check(const std::string& text, const std::optional<MatchTypeFacts>& facts,
                                               bool matchTypesLoaded) {
    MatchConfigVerdict verdict;
    try {
        verdict.config = AbstractMatchConfig::Parse(text);
    } catch (const Harlo::Quindle::Utils::JsonRecordError& e) {
        verdict.refusal = std::string("the configuration cannot be read: ") + e.what();
        return verdict;
    }
    const AbstractMatchConfig& c = *verdict.config;
    const int humans = static_cast<int>(c.players.size());

    if (c.match_type.empty()) {
        verdict.refusal = "no match type";
        return verdict;
    }
    // While no match types are loaded, missing facts prove nothing. The type then passes, and the
    // team checks further down are skipped too.
    if (!facts && matchTypesLoaded) {
        verdict.refusal = "unknown match type " + c.match_type;
        return verdict;
    }
    // Either number can be the larger one: 64 slots with 2 players is refused, and so is 10 slots
    // with 64 players, while 63 passes.
    if (c.max_players > MaxPlayerIdSlots || humans > MaxPlayerIdSlots) {
        verdict.refusal = "max_players " + std::to_string(c.max_players) + " with " + std::to_string(humans) +
                          " players exceeds the " + std::to_string(MaxPlayerIdSlots) + " player ids";
        return verdict;
    }
    // The register finds a human by its secret and by its id: a repeated one would hand one
    // human's entity, connection or results to another.
    std::set<std::string> secrets;
    std::set<std::string> ids;
    for (int i = 0; i < humans; ++i) {
        // insert() answers false in second when the value is already present. An empty secret
        // counts as a value, so two players without one are refused. The reason gives position and
        // id, leaving the secret out.
        if (!secrets.insert(c.players[i].secret).second) {
            verdict.refusal =
                "player " + std::to_string(i + 1) + " (" + c.players[i].id + ") repeats another player's secret";
            return verdict;
        }
        if (!ids.insert(c.players[i].id).second) {
            verdict.refusal = "player " + std::to_string(i + 1) + " repeats another player's id " + c.players[i].id;
            return verdict;
        }
    }
    if (facts && facts->isTeamBased) {
        for (int i = 0; i < humans; ++i) {
            const int team = c.players[i].team_id;
            // Valid ids run from 0 to teamCount - 1, so with two teams an id of 2 is refused.
            if (team < 0 || team >= facts->teamCount) {
                verdict.refusal = "team id " + std::to_string(team) + " of player " + std::to_string(i + 1) + " (" +
                                  c.players[i].id + ") is outside the " + std::to_string(facts->teamCount) + " teams";
                return verdict;
            }
        }
    }

    // Odd but playable.
    if (c.player_count != humans)
        verdict.warnings.push_back("player_count " + std::to_string(c.player_count) + " disagrees with the " +
                                   std::to_string(humans) + " configured players");
    if (humans > c.max_players)
        verdict.warnings.push_back(std::to_string(humans) + " configured players but only " +
                                   std::to_string(c.max_players) + " slots: the players after slot " +
                                   std::to_string(c.max_players) + " cannot join");
    if (facts && facts->isTeamBased) {
        const bool territory = c.match_type == ::Ruvo::Data::MatchTypeIds::TERRITORY_CONTROL;
        const int cap = territory ? TeamScoreCap : TeamCurrencyCap;
        // The type and the tournament flag must both match. Without such a row the default one
        // requires 0 currency, which cannot trigger the warning below.
        const MatchSettings row = [&] {
            for (const auto& r : c.models.match_settings_v1)
                if (r.match_type == c.match_type && r.is_tournament == c.match_metadata.is_tournament) return r;
            return MatchSettings{};
        }();
        // Reaching the cap exactly still wins: 1000 passes and 1001 warns, or 500 and 501 in
        // territory control.
        if (row.currency_required_for_victory > cap)
            verdict.warnings.push_back("currency_required_for_victory " +
                                       std::to_string(row.currency_required_for_victory) +
                                       " is unreachable: a team holds at most " + std::to_string(cap));
    }
    return verdict;
}

}  // namespace Ruvo::Match
