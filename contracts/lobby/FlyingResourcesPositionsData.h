#pragma once
// Where a screen's flights of received resources start and end: each screen that shows them
// carries one and hands it to the flying-resources manager when it becomes active.
#include <vector>

#include "contracts/ui/FlyingResourceTypes.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Ruvo::UI {

class FlyingResourcesPositionsData : public Engine::Component {
public:
    struct EndPositionData {
        FlyingResourceType FlyingResourcesType = FlyingResourceType::RuvoCoins;
        Engine::Handle<Engine::GameObject> ResourceEndPosition;
    };
    struct StartPositionData {
        ::Ruvo::UI::FlyingResourceStartPositionType FlyingResourceStartPositionType =
            ::Ruvo::UI::FlyingResourceStartPositionType::Match;
        Engine::Handle<Engine::GameObject> FlyingResourceStartPosition;
    };

    std::vector<EndPositionData> _flyingResourcesEndPositionDatas;
    std::vector<StartPositionData> _flyingResourcesStartPositionDatas;
};

}  // namespace Ruvo::UI
