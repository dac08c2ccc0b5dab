#pragma once
// The currency rules of the current match, copied once from the authority's match settings.
#include <functional>
#include <optional>
#include <string>

namespace Ruvo::Match {

class CurrencySettings {
public:
    float SpawnCooldown = 0.0f;
    int SpawnedValue = 0;
    int RequiredForVictory = 0;
    int MaxToSpawn = 0;
    int MaxToDropWhenKilled = 0;
    int MaxPerPlayer = 300;
    int TotalInCrates = 100;
    int FixedDropWhenKilled = 0;
    int WinnerCurrencyBonus = 0;

    // Reads every field from the match settings, keeping a field's default when its key is
    // missing. `lookup` answers the value of a key as a number.
    static CurrencySettings FromMatchSettings(const std::function<std::optional<double>(const std::string&)>& lookup);
};

// A per-match settings record with no fields.
class PickupSettings {};

}  // namespace Ruvo::Match
