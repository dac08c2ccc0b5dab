#pragma once
// What the crate events can carry and the integer arithmetic of how many crates a match gets
// and how its currency is shared among them.
namespace Ruvo::Match {

struct CrateLimits {
    // Crate ids travel as 0..50 and both HP values as 0..8000.
    static constexpr int MaxCrateId = 50;
    static constexpr int MaxCrates = MaxCrateId + 1;
    static constexpr int MaxCrateHp = 8000;

    // ceil(percent x points / 100) in integers (a float product gives 16 for 60 % of 25);
    // a negative percent or count gives none, a percent above 100 is kept to 100.
    static int CratesForSpawnPoints(int cratesPercent, int spawnPoints);
    // ceil(total / crates); 0 without crates or without a positive total.
    static int CurrencyShare(int total, int crates);
    // HP within what the events carry: above 8000 is capped (and logged by the caller).
    static int ClampHp(int hp);
};

}  // namespace Ruvo::Match
