#pragma once
// The character road on the character information screen: one segment per level of the
// level economy (the segment at index i shows level i + 1; index 0 is not used), each claimable
// once the character has reached its level and until it is claimed. A press claims the level
// and makes the gains fly from the pressed segment.
#include <string>
#include <vector>

#include "contracts/lobby/FlyingResourcesPositionsData.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvanLevelEconomy.h"
#include "meta/account/RuvanRoadSegmentController.h"

namespace Ruvo::Account {

class RuvanRoadPanelController : public Engine::Component {
public:
    std::vector<Engine::Handle<RuvanRoadSegmentController>> _ruvanRoadSegmentControllers;
    Engine::Handle<UI::FlyingResourcesPositionsData> _flyingResourcesPositionsData;

    // Detaches the first start position from its parent, so that moving it moves nothing else.
    void Awake() override;

    void DisplayRoad(const std::string& ruvanId);
    void SetFlyingResourcesPositionsData();
    void OnSegmentClickedCallback(int segmentLevel);
    static RoadLevelData GenerateLocalRoadData(const RuvanLevelEconomy& row, bool isClaimed);

    int RuvanLevel() const { return _ruvanLevel; }
    int ClaimedSegmentLevel() const { return _claimedSegmentLevel; }

private:
    int _ruvanLevel = 0;
    std::string _ruvanServerId;
    int _claimedSegmentLevel = 0;
};

}  // namespace Ruvo::Account
