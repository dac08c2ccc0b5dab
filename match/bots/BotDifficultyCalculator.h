#pragma once
// The match's bot difficulty from the humans' averages, and the difficulty row's values as the
// bot code reads them (0 for every value before the row is loaded).
namespace Ruvo::Match::Bots {

class BotDifficultyCalculator {
public:
    static constexpr float MAX_PERCENT = 100.0f;

    // A difficulty in percent, 0 to 100 with positive factors.
    static float CalcDifficulty(int avgRuvanMatches, int avgMatchVictories, int avgStars, int avgDailyPassesUsed);

    // lower + (upper - lower) x ratio with ratio = entryLevel / maxLevel clamped to [0, 1]
    // (a top level of 0 or an entry level above the top would leave the bounds), lower =
    // max(0.01, tournament_min_difficulty), upper = min(1, tournament_max_difficulty); at
    // least 0.01.
    static float TournamentDifficultyForLevel(int entryLevel, int maxLevel);
    static float TournamentLowerBound();
    static float TournamentUpperBound();

    static float MissAimBaseDistanceToTarget();
    static float MissAimDistanceMaxDeviation();
    static float MissAimAngleMaxDeviation();
    static int AttackFrequencyTicksBase();
    static int AttackFrequencyTicksAddon();
    static float EvadeAttackMaxChance();
    static float NavigatorCheckEnemiesChanceMin();
    static float NavigatorCheckEnemiesChanceMax();
    static float HumanPlayerReplacementDifficulty();
    static int AverageHumanStarsRequiredForRareRuvans();
    static int AverageHumanStarsRequiredForLegendaryRuvans();
    static int CommonRuvansChanceWeight();
    static int RareRuvansChanceWeight();
    static int LegendaryRuvansChanceWeight();
    static float RareRuvansStarsToChanceMultiplier();
    static float LegendaryRuvansStarsToChanceMultiplier();
    static int MinLocalPlayMatchesToEnableSuperShotOnHumanPlayer();
    static float MinHpRatioToAttackHumanPlayer();
    static int MinLocalPlayMatchesToIgnoreHumanPlayerHpRatio();
};

}  // namespace Ruvo::Match::Bots
