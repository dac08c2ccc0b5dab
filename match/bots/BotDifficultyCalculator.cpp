/*
 * Holds the arithmetic that turns the loaded bot settings into difficulty figures, and gives the
 * rest of the bot code read access to those settings. CalcDifficulty scores average player
 * progress as a share of MAX_PERCENT, while the tournament methods map an entry level onto a range
 * between two bounds. All of them read through one accessor that falls back to default settings,
 * so they can be called before any settings are loaded.
 */
#include "match/bots/BotDifficultyCalculator.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "match/core/config/BotSettingsManager.h"

namespace Ruvo::Match::Bots {

namespace {
// Looks the settings up on each call, so a set loaded later takes effect at the next read. Until
// then a default-constructed set is shared.
const BotSettingsManager::BotDifficultySettings& BotDifficultyCalculatorStatics() {
    static const BotSettingsManager::BotDifficultySettings empty;
    return BotSettingsManager::DifficultySettings ? *BotSettingsManager::DifficultySettings : empty;
}
}  // namespace

// Weighted sum of four averages, each limited to its own cap, scaled so that reaching every cap
// gives MAX_PERCENT. With all factors 1 and caps 10, 20, 30 and 40, averages of 5, 50, 30 and 0
// give 5 + 20 + 30 + 0 = 55 of 100, so 55% of MAX_PERCENT.
float BotDifficultyCalculator::CalcDifficulty(int avgRuvanMatches, int avgMatchVictories, int avgStars,
                                              int avgDailyPassesUsed) {
    const auto& s = BotDifficultyCalculatorStatics();
    // The most each part can add: its factor times its cap. The same products limit the parts in
    // the sum and make up the divisor, so a changed cap rescales the whole result.
    const float cm = s.ruvan_match_count_factor * static_cast<float>(s.matches_with_ruvan_cap);
    const float cv = s.match_type_victories_factor * static_cast<float>(s.match_type_victory_cap);
    const float cs = s.stars_factor * static_cast<float>(s.stars_cap);
    const float cp = s.match_passes_factor * static_cast<float>(s.daily_match_passes_used_cap);
    // The 0.5 keeps the division valid when factors or caps are all 0. If the maxima add up to
    // less, the full score stays below MAX_PERCENT: a total of 0.25 reaches half of it.
    const float scale = MAX_PERCENT / std::max(cm + cv + cs + cp, 0.5f);
    const float result =
        scale * (std::min(s.ruvan_match_count_factor * static_cast<float>(avgRuvanMatches), cm) +
                 std::min(s.match_type_victories_factor * static_cast<float>(avgMatchVictories), cv) +
                 std::min(s.stars_factor * static_cast<float>(avgStars), cs) +
                 std::min(s.match_passes_factor * static_cast<float>(avgDailyPassesUsed), cp));
    std::ostringstream line;
    line << "Bot difficulty set to " << result << ", based on average of " << avgRuvanMatches
         << " matches with current ruvans, " << avgMatchVictories << " match victories, " << avgStars
         << " stars and " << avgDailyPassesUsed << " match passes used today.";
    Engine::Log::Info(line.str());
    return result;
}

// Never below 0.01, the same floor as BotBrain::MIN_DIFFICULTY01, even when the setting is 0.
float BotDifficultyCalculator::TournamentLowerBound() { return std::max(0.01f, BotDifficultyCalculatorStatics().tournament_min_difficulty); }
// Never above 1, where the aim error computed by BotBrain reaches 0.
float BotDifficultyCalculator::TournamentUpperBound() { return std::min(1.0f, BotDifficultyCalculatorStatics().tournament_max_difficulty); }

// Interpolates between the bounds by the level's share of maxLevel. With bounds 0.2 and 0.8, level
// 5 of 10 gives 0.2 + 0.6 x 0.5 = 0.5, and level 15 is clamped to 0.8. A maxLevel of 0 or less
// gives the lower bound instead of dividing by it.
float BotDifficultyCalculator::TournamentDifficultyForLevel(int entryLevel, int maxLevel) {
    const float lower = TournamentLowerBound();
    const float upper = TournamentUpperBound();
    const float ratio =
        maxLevel > 0 ? std::clamp(static_cast<float>(entryLevel) / static_cast<float>(maxLevel), 0.0f, 1.0f) : 0.0f;
    // Holds the floor even if the upper bound is configured below it.
    return std::max(lower + (upper - lower) * ratio, 0.01f);
}

// A divisor in BotBrain::GetMissAimDeviation, where 0 or less switches the distance error off.
float BotDifficultyCalculator::MissAimBaseDistanceToTarget() { return BotDifficultyCalculatorStatics().miss_aim_base_distance_to_target; }
float BotDifficultyCalculator::MissAimDistanceMaxDeviation() { return BotDifficultyCalculatorStatics().miss_aim_distance_max_deviation; }
float BotDifficultyCalculator::MissAimAngleMaxDeviation() { return static_cast<float>(BotDifficultyCalculatorStatics().miss_aim_angle_max_deviation); }
int BotDifficultyCalculator::AttackFrequencyTicksBase() { return BotDifficultyCalculatorStatics().attack_frequency_ticks_base; }
// Extra ticks on top of the base, scaled by 1 minus the difficulty; a bot at difficulty 1 waits
// the base alone.
int BotDifficultyCalculator::AttackFrequencyTicksAddon() { return BotDifficultyCalculatorStatics().attack_frequency_ticks_addon; }
// From here on the values are handed out as stored, without the limits the tournament bounds get,
// so a caller that needs a range has to enforce it.
float BotDifficultyCalculator::EvadeAttackMaxChance() { return BotDifficultyCalculatorStatics().evade_attack_max_chance; }
float BotDifficultyCalculator::NavigatorCheckEnemiesChanceMin() { return BotDifficultyCalculatorStatics().navigator_check_enemies_chance_min; }
float BotDifficultyCalculator::NavigatorCheckEnemiesChanceMax() { return BotDifficultyCalculatorStatics().navigator_check_enemies_chance_max; }
float BotDifficultyCalculator::HumanPlayerReplacementDifficulty() { return BotDifficultyCalculatorStatics().human_player_replacement_difficulty; }
int BotDifficultyCalculator::AverageHumanStarsRequiredForRareRuvans() {
    return BotDifficultyCalculatorStatics().average_human_stars_required_for_rare_ruvans;
}
int BotDifficultyCalculator::AverageHumanStarsRequiredForLegendaryRuvans() {
    return BotDifficultyCalculatorStatics().average_human_stars_required_for_legendary_ruvans;
}
int BotDifficultyCalculator::CommonRuvansChanceWeight() { return BotDifficultyCalculatorStatics().common_ruvans_chance_weight; }
int BotDifficultyCalculator::RareRuvansChanceWeight() { return BotDifficultyCalculatorStatics().rare_ruvans_chance_weight; }
int BotDifficultyCalculator::LegendaryRuvansChanceWeight() { return BotDifficultyCalculatorStatics().legendary_ruvans_chance_weight; }
float BotDifficultyCalculator::RareRuvansStarsToChanceMultiplier() { return BotDifficultyCalculatorStatics().rare_ruvans_stars_to_chance_multiplier; }
float BotDifficultyCalculator::LegendaryRuvansStarsToChanceMultiplier() {
    return BotDifficultyCalculatorStatics().legendary_ruvans_stars_to_chance_multiplier;
}
int BotDifficultyCalculator::MinLocalPlayMatchesToEnableSuperShotOnHumanPlayer() {
    return BotDifficultyCalculatorStatics().min_local_play_matches_to_enable_supersho_on_human_player;
}
float BotDifficultyCalculator::MinHpRatioToAttackHumanPlayer() { return BotDifficultyCalculatorStatics().min_hp_ratio_to_attack_human_player; }
int BotDifficultyCalculator::MinLocalPlayMatchesToIgnoreHumanPlayerHpRatio() {
    return BotDifficultyCalculatorStatics().min_local_play_matches_to_ignore_human_player_hp_ratio;
}

}  // namespace Ruvo::Match::Bots
