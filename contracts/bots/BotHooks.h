#pragma once
// What the match core's authority needs of the bots: the bot names, the difficulty from the
// humans' averages and the reset of the adjacent-entities map. The bots install the real
// operations (BotNameGenerator, BotDifficultyCalculator, AIAdjacentEntitiesWeightMapper); until
// then the names list is empty (bots get numbered names), the difficulty is the middle one and
// the reset does nothing.
#include <functional>
#include <string>
#include <vector>

class BotHooks {
public:
    // BotNameGenerator.GetRandomBotNames(): the built-in names, shuffled with `seed`.
    static inline std::function<std::vector<std::string>(int seed)> GetRandomBotNames =
        [](int) { return std::vector<std::string>(); };
    // BotNameGenerator.GenerateBotName(): one name; `ordinal` counts the generated names.
    static inline std::function<std::string(int ordinal)> GenerateBotName = [](int ordinal) {
        return "Bot " + std::to_string(ordinal);
    };
    // BotDifficultyCalculator.CalcDifficulty(avgRuvanMatches, avgMatchVictories, avgStars,
    // avgDailyPassesUsed): 0..100.
    static inline std::function<float(int, int, int, int)> CalcDifficulty = [](int, int, int, int) {
        return 50.0f;
    };
    // AIAdjacentEntitiesWeightMapper.ResetMapper().
    static inline std::function<void()> ResetMapper = [] {};
};
