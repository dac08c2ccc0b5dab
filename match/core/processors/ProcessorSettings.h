/*
 * Plain value holders without logic: every number starts at zero until a processor fills it in, so
 * a default object carries no hit points, delays or rewards.
 */
#pragma once
// The settings objects a match type processor derives once from its authority match settings.
#include <array>

namespace Ruvo::Match {

struct GeneralSettings {
    int MaxMatchTime = 0;  // seconds
};

struct MatchPlayerSettings {
    float RespawnCooldown = 0.0f;  // seconds
};

struct StructureSettings {
    int Hp = 0;
    std::array<int, 3> SafeLevels{};
    int InitialCurrency = 0;
};

struct ProcessorCurrencySettings {
    float SpawnCooldown = 0.0f;
    int SpawnedValue = 0;
    // Serves both as the amount a team must reach to win and as the cap MatchTeamData::AddCurrency
    // puts on a team's currency.
    int RequiredForVictory = 0;
    int MaxToSpawn = 0;
    int MaxToDropWhenKilled = 0;
    int MaxPerPlayer = 0;
    int TotalInCrates = 0;
    int FixedDropWhenKilled = 0;
    int WinnerCurrencyBonus = 0;
};

struct ProcessorCrateSettings {
    int CratesPercent = 0;
    int CratesHp = 0;
};

struct ProcessorPickupSettings {};

struct TerritoryControlSettings {
    int TurretHp = 0;
};

struct ProcessorStormSettings {
    int Damage = 0;
    int InitialRadius = 0;
    float DamagePeriod = 0.0f;
    float ShrinkSpeed = 0.0f;
    float ActivationDelay = 0.0f;
};

}  // namespace Ruvo::Match
