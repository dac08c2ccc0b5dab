#pragma once
// The account's remote models: seven backend tables that the account and the progression
// roads read, kept in static fields. The query half (GQL, FetchType) is the backend client's
// role-aware carrier, which this class extends: on the dedicated server only the royale kill
// rewards are filled, from the built-in table, and nothing is sent.
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "backend/query/GQLModelsHelper.h"
#include "engine/core/Promise.h"

namespace Ruvo::Account {

struct RoyaleKillRewardsV1 {
    int kills = 0;
    int stars = 0;
    int xp = 0;
    QUINDLE_FIELDS(RoyaleKillRewardsV1, kills, stars, xp)
};

struct StarRoadItemV2 {
    int level = 0;
    std::string item_type;
    std::string item_size;
    std::string display_id;
    int stars_required = 0;
    QUINDLE_FIELDS(StarRoadItemV2, level, item_type, item_size, display_id, stars_required)
};

struct XpRoadItemV2 {
    int level = 0;
    std::string item_type;
    std::string item_size;
    std::string display_id;
    int xp_required = 0;
    QUINDLE_FIELDS(XpRoadItemV2, level, item_type, item_size, display_id, xp_required)
};

struct AccountRoadClaimDataV2 {
    std::string account_id;
    std::string type;
    std::vector<int> claimed_levels;
    QUINDLE_FIELDS(AccountRoadClaimDataV2, account_id, type, claimed_levels)
};

struct MatchBoxEconomySettings {
    int box_token_cost = 0;
    QUINDLE_FIELDS(MatchBoxEconomySettings, box_token_cost)
};

// The dedicated server's built-in rows.
struct ServerModelsDebugData {
    static const std::vector<RoyaleKillRewardsV1>& RoyaleKillRewards();
};

class GQLModelsHelper : public Ruvo::InMatch::Managers::GQLModelsHelper {
public:
    static constexpr const char* RoyaleKillRewardsQuery = "royale_kill_rewards_v1";
    static constexpr const char* StarsRoadQuery = "stars_road_v2";
    static constexpr const char* StarsRoadGoldQuery = "stars_road_gold_v2";
    static constexpr const char* XpRoadQuery = "xp_road_v2";
    static constexpr const char* XpRoadGoldQuery = "xp_road_gold_v2";
    static constexpr const char* MatchBoxEconomyQuery = "one from match_box_economy_settings";
    static constexpr const char* AccountRoadClaimQuery = "account_road_claim_data_v2";

    // Starts the seven queries at once; each stores its rows as soon as its reply arrives.
    // Resolves when all have, rejects as soon as one rejects (an error reply counts as one).
    static Engine::Promise<void> LoadData();

    static inline std::vector<RoyaleKillRewardsV1> RoyaleKillRewards;
    static inline std::vector<StarRoadItemV2> StarsRoadRegularItems;
    static inline std::vector<StarRoadItemV2> StarsRoadGoldItems;
    static inline std::vector<XpRoadItemV2> XpRoadRegularItems;
    static inline std::vector<XpRoadItemV2> XpRoadGoldItems;
    static inline std::optional<::Ruvo::Account::MatchBoxEconomySettings> MatchBoxEconomySettings;
    static inline std::vector<AccountRoadClaimDataV2> AccountRoadClaimedData;

    static void ResetForTesting();
};

}  // namespace Ruvo::Account
