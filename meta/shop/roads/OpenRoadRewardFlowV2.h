#pragma once
// The claim of one Xp or Stars road reward: asks the backend with the lobby call
// "claim_road_item", turns the reply into a reward bundle (an empty one repaired from the road's
// own entry for a character, skin or match type), marks the reward collected and plays its gains
// through the gain flow, then runs the completion action. One object per claim; main thread.
//
// A claim the backend does not grant (no reply, a non-zero status) takes back the collected mark
// the roads manager set before the request and redraws the roads, so the reward can be tapped
// again at once.
//
//   OpenRoadRewardFlowV2(RoadType::Xp, 3, false, [] { ... }).Execute().Done();
#include <functional>
#include <string>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Promise.h"
#include "meta/account/ClaimResponse.h"
#include "meta/account/ProgressionRoadsManager.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

// The body of "claim_road_item".
struct ClaimRoadItemRequest {
    std::string road_type;  // "xp" or "stars"
    int32_t road_level = 0;
    bool gold_pass = false;
    QUINDLE_FIELDS(ClaimRoadItemRequest, road_type, road_level, gold_pass)
};

class OpenRoadRewardFlowV2 {
public:
    static constexpr const char* CLAIM_ROAD_ITEM_EP_NAME = "claim_road_item";

    OpenRoadRewardFlowV2(Account::RoadType roadType, int level, bool isGoldPass,
                         std::function<void()> updateOnCompleteAction);

    // Resolves after the last display and the completion action (or once the pop-up about an
    // empty reward is closed); rejects on an unknown level, a failed request (once its pop-up is
    // closed) and a non-zero status.
    Engine::Promise<void> Execute();

    // A reply's handling, from its status on.
    Engine::Promise<void> OnClaimReply(Account::ClaimResponse reply, const Account::RoadLevelData& levelData);

private:
    // Takes back the collected mark and redraws the roads.
    void OnClaimRefused();

    Account::RoadType _roadType;
    std::string _roadTypeName;  // lower case
    int _level;
    bool _isGoldPass;
    std::function<void()> _updateOnCompleteAction;
};

// Puts the flow behind the roads manager's claim (idempotent).
void InstallRoadRewardFlow();

}  // namespace Ruvo::OutOfMatch::Screens::Roads
