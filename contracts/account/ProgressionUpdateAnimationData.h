#pragma once
// What a multi-level progress animation shows: the progress within the first level, the
// progress within the last level, and every level passed through on the way (first the
// starting level, last the final one; never empty). Built by the account's progression code.
#include <vector>

namespace Ruvo::Account {

struct ProgressionLevelData {
    int Level = 0;
    int PowerMax = 0;
};

struct ProgressionUpdateAnimationData {
    int PowerBefore = 0;
    int PowerAfter = 0;
    std::vector<ProgressionLevelData> LevelsData;

    ProgressionUpdateAnimationData() = default;
    ProgressionUpdateAnimationData(int relativePowerBefore, int levelBefore, int levelBeforeRelativePowerMax,
                                   int relativePowerAfter, int levelUps, int levelAfterRelativePowerMax)
        : PowerBefore(relativePowerBefore), PowerAfter(relativePowerAfter) {
        LevelsData.push_back({levelBefore, levelBeforeRelativePowerMax});
        for (int i = 1; i < levelUps; ++i) LevelsData.push_back({levelBefore + i, levelBeforeRelativePowerMax});
        if (levelUps > 0)
            LevelsData.push_back({levelBefore + levelUps, levelAfterRelativePowerMax != 0 ? levelAfterRelativePowerMax
                                                                                         : levelBeforeRelativePowerMax});
    }
};

}  // namespace Ruvo::Account
