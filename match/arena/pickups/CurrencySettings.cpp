/*
 * Builds the currency rules by asking the lookup for nine keys in turn and copying the numbers it
 * finds over the defaults.
 */
#include "match/arena/pickups/CurrencySettings.h"

namespace Ruvo::Match {

CurrencySettings CurrencySettings::FromMatchSettings(
    const std::function<std::optional<double>(const std::string&)>& lookup) {
    CurrencySettings settings;
    // The parameter is a reference, so decay is needed to get the plain int or float to cast to. A
    // cast to int cuts the fraction: 2.9 becomes 2.
    auto read = [&](const char* key, auto& field) {
        if (auto value = lookup(key)) field = static_cast<std::decay_t<decltype(field)>>(*value);
    };
    read("currency_spawn_cooldown", settings.SpawnCooldown);
    read("spawned_currency_value", settings.SpawnedValue);
    read("currency_required_for_victory", settings.RequiredForVictory);
    read("max_currency_to_spawn", settings.MaxToSpawn);
    read("player_max_currency_to_drop_when_killed", settings.MaxToDropWhenKilled);
    // Without their keys the player limit stays at 300 and the crate total at 100, while the other
    // fields stay at 0.
    read("max_currency_player", settings.MaxPerPlayer);
    read("total_currency_in_crates", settings.TotalInCrates);
    read("fixed_currency_drop_when_killed", settings.FixedDropWhenKilled);
    read("winner_currency_bonus", settings.WinnerCurrencyBonus);
    return settings;
}

}  // namespace Ruvo::Match
