#pragma once
// The account's two progression roads, the Xp road (measured by the account's Xp) and the
// Stars road (by its stars), built on the client from the road tables the remote models load:
// a ladder of levels from 0 (no progress) up, each with the total progress it needs, a basic
// reward and a gold-pass reward, and their unlocked and collected flags. Also converts the
// rewards' names of every road kind, the character road's included. Process-wide; client only;
// main thread.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Promise.h"

namespace Ruvo::Account {

enum class RoadType { Xp = 0, Stars = 1, Ruvan = 2 };

enum class RoadRewardType {
    None = 0, RuvoBox = 1, RuvoCoinsSmall = 2, RuvoCoinsMedium = 3, RuvoCoinsLarge = 4, RuvoCoinsExtraLarge = 5,
    Ruvan = 6, Power = 7, GemsSmall = 8, MatchType = 9, RealPrize = 10, Skin = 11, GemsMedium = 12, GemsLarge = 13,
    GemsExtraLarge = 14, Stars = 15
};

// "Xp", "Stars" or "Ruvan".
std::string RoadTypeName(RoadType type);

struct RoadLevelReward {
    RoadRewardType RewardType = RoadRewardType::None;
    std::string DisplayData;
    bool DidCollect = false;
};

struct RoadLevelData {
    int ProgressAmount = 0;
    bool IsUnlocked = false;
    RoadLevelReward BasicReward;
    RoadLevelReward GoldPassReward;
};

struct RoadLevelXpData {
    int Level = 0;
    int Xp = 0;
    int AbsoluteBaseXp = 0;
    int XpMax = 0;
};

struct ProgressRoadCellInitData {
    RoadType Type = RoadType::Xp;
    int Level = 0;
    bool IsLastLevel = false;
    int RelativeProgress = 0;
    int RelativeProgressMax = 0;
    bool IsGoldPass = false;
    bool WasBasicCollected = false;
    bool WasGoldPassCollected = false;
    RoadLevelReward BasicReward;
    RoadLevelReward GoldPassReward;
    bool ShowProgressText = false;
    bool IsInPlayerLevel = false;
};

class ProgressionRoadsManager {
public:
    // Told when an Xp status update finds the account a road level higher.
    class IXpRoadLevelUpListener {
    public:
        virtual ~IXpRoadLevelUpListener() = default;
        virtual void OnXpRoadLevelUp(int newXpLevel, int currentXp) = 0;
    };

    // The current account's progress on a road (its Xp, or its stars for any other road).
    // The account's owner installs it; until then there is none (0).
    static inline std::function<int(RoadType)> AccountProgress = [](RoadType) { return 0; };

    // The roads screen's claim of an Xp or Stars reward (it sends "claim_road_item", plays the
    // gains and calls ClaimRewardSuccess); the roads screen installs it. The promise settles
    // when the flow has completed.
    static inline std::function<Engine::Promise<void>(RoadType, int level, bool isGoldPass,
                                                      std::function<void()> onComplete)>
        OpenRoadRewardFlow = [](RoadType, int, bool, std::function<void()>) {
            return Engine::Promise<void>::Rejected("no road reward flow is installed");
        };
    // After a claim's flow: shows the roads screen, or refreshes it when it is the one open.
    static inline std::function<void()> ShowOrRefreshRoadsScreen = [] {};
    // Skipping a Stars level: pays the gems and commits the stars (the account's owner installs
    // it; until then a skip is refused).
    static inline std::function<bool(int starsDelta, int gemsCost)> PayAndCommitStarsSkip;

    static bool HasGoldPass() { return _hasGoldPass; }
    static int SkipStarLevelGemsCost() { return _skipStarLevelGemsCost; }
    static void SetSkipStarLevelGemsCost(int gems) { _skipStarLevelGemsCost = gems; }
    static inline Engine::CallbackList<> RuvanRoadRewardClaimed;

    // Sets the gold pass and builds both roads from the remote models' road tables.
    static void ConvertAccountData(bool hasGoldPass);
    static void GenerateLocalRoadData(std::vector<RoadLevelData>& xpRoad, std::vector<RoadLevelData>& starsRoad);
    static void UpdateRoadsStatus();
    static void UpdateXpRoadStatus();
    static void UpdateStarsRoadStatus();
    static std::vector<RoadLevelData> UpdateUnlockedStatus(std::vector<RoadLevelData> road, int progress);
    static void ResetData();
    static void GoldPassPurchased() { _hasGoldPass = true; }

    static const std::vector<RoadLevelData>& GetRoadByType(RoadType type);
    static int GetRoadProgressByType(RoadType type);
    static int GetLevelInRoadByProgress(RoadType type, int progress);
    static int GetCurrentLevelInRoad(RoadType type);
    static RoadLevelXpData GetPlayerLevelStatus(RoadType type, int progress);
    static bool TryGetLevelData(RoadType type, int level, RoadLevelData& data);
    static int GetRoadLastLevel(RoadType type);
    static bool IsLastLevelInRoad(RoadType type, int level);
    static int GetRoadRewardsAvailableToCollectCount(RoadType type);
    static int GetFirstRoadRewardsAvailableToCollectLevel(RoadType type);
    static std::vector<ProgressRoadCellInitData> GetRoadCellsInitData(RoadType type);
    // Fails with "Unhandled road type: <name>" for a road other than Xp and Stars.
    static bool CheckDidCollectRoadItem(int level, RoadType type, bool isGoldPass);
    // Fails with "Unknown reward type <name>" for a name outside the road kind's table.
    static RoadRewardType GetRewardDisplayType(RoadType roadType, const std::string& rewardType, const std::string& size);
    static bool IsRuvanInAnyRoad(const std::string& ruvanId);
    static bool IsRuvoCoinReward(RoadRewardType type);
    static bool IsGemsReward(RoadRewardType type);

    // True when a claim was started (the half is marked collected at once).
    // A character road level's claim (RuvanRoadClaimedRewardsManager): false, sending nothing,
    // when the level is already claimed; the gains are shown, then the character screen is
    // activated, or told through RuvanRoadRewardClaimed when it is the current one.
    static bool ClaimRuvanRoadReward(int level, const std::string& ruvanId);
    static bool ClaimXpOrStarRoadReward(RoadType type, int level, bool isGoldPass, RoadRewardType rewardType,
                                        std::function<void()> onComplete = {});
    static void ClaimRewardSuccess(RoadType type, int level, bool isGoldPassReward);
    // The inverse of ClaimRewardSuccess, for a claim the backend did not grant: the reward may be
    // claimed again.
    static void ClaimRewardFailed(RoadType type, int level, bool isGoldPassReward);
    static void UpdateRoadLevelReward(RoadType type, int level, bool isGoldPass, const RoadLevelReward& reward);
    // Pays the gems and commits the stars of the next Stars level, then tells every
    // IRoadActionsListener. False, logged, when the Stars road has no level above the account's
    // (the last level) or the gems cannot be paid.
    static bool ApplySkipStarRoadLevel();

    static void ResetForTesting();

private:
    static std::vector<RoadLevelData>& Road(RoadType type);

    static inline bool _hasGoldPass = false;
    static inline int _skipStarLevelGemsCost = 0;
    static inline std::optional<std::vector<RoadLevelData>> _xpRoadData;
    static inline std::optional<std::vector<RoadLevelData>> _starsRoadData;
    static inline int _lastUpdateXp = 0;
    static inline int _lastUpdateStars = 0;
    static inline int _lastUpdateStarsLevel = 0;
    static inline std::vector<std::string> _unlockedFromRoadRuvans;
};

}  // namespace Ruvo::Account
