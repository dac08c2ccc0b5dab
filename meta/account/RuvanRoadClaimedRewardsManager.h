#pragma once
// The claimed levels of every character's road (levels 2 up to the level economy's highest
// row, one reward each), loaded once per account from the backend and extended by each claim,
// and the claim of one level over the lobby. A level counts as claimed as soon as its claim's
// reply registers it, before the gains are shown. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Promise.h"
#include "meta/account/RuvoResourceBundle.h"

namespace Ruvo::Account {

struct ClaimResponse;

class RuvanRoadClaimedRewardsManager {
public:
    static constexpr const char* CLAIM_DATA_QUERY = "from account_ruvan_road_claim_data";
    static constexpr const char* CLAIM_RUVAN_ROAD_REWARD_EP_NAME = "claim_ruvan_road_reward";

    class IRuvanRoadClaim {
    public:
        virtual ~IRuvanRoadClaim() = default;
        virtual void OnRuvanRoadClaim(const std::string& roadRuvanId, int level, int ruvoCoins, int gems,
                                      const std::string& powerRuvanId, int powerValue) = 0;
    };

    struct ClaimRuvanRoadRewardRequest {
        std::string ruvan_id;
        int32_t level = 0;
        QUINDLE_FIELDS(ClaimRuvanRoadRewardRequest, ruvan_id, level)
    };

    // Loads the claimed levels once per account: a second call returns the same promise.
    static Engine::Promise<void> LoadData();
    // The query reply's claim data (character id -> claimed levels), registered in its order.
    static void RegisterClaimData(const nlohmann::json& claimData);
    // The next LoadData loads again (an account swap).
    static void AllowReinitialization() { _lastDataLoadPromise.reset(); }

    // Sends the claim of one level; resolves with the granted bundle once the level is
    // registered, rejects with the reply's reason or the failure.
    static Engine::Promise<RuvoResourceBundle> ClaimReward(const std::string& ruvanId, int level);
    // A successful claim reply as the bundle of that level: a box from the road when it holds
    // both gems and coins, else the reply's own box size. Registers the level.
    static RuvoResourceBundle OnClaimReply(const std::string& ruvanId, int level, const ClaimResponse& reply);
    static void RegisterLevelClaim(const std::string& ruvanId, int level, bool sendEvent,
                                   const std::optional<RuvoResourceBundle>& bundle);
    static bool DidClaimLevelInRaod(const std::string& ruvanId, int level);
    // Levels reached (2 and up) not yet registered, floored at 0.
    static int32_t GetUnclaimedRewardsForRuvan(const std::string& ruvanId);

    static const std::map<std::string, std::vector<int32_t>>& ClaimedLevels() { return _roadLevelsClaimedByRuvanId; }
    static void ResetForTesting();

private:
    static inline std::optional<Engine::Promise<void>> _lastDataLoadPromise;
    static inline std::map<std::string, std::vector<int32_t>> _roadLevelsClaimedByRuvanId;
};

}  // namespace Ruvo::Account
