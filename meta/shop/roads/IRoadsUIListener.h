#pragma once
// Told (through the listener registry) when the roads screen switches road and when it closes.
#include "meta/account/ProgressionRoadsManager.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

class IRoadsUIListener {
public:
    virtual ~IRoadsUIListener() = default;
    virtual void OnRoadPanelSwitched(Account::RoadType roadType) = 0;
    virtual void OnRoadClosed(Account::RoadType roadType) = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Roads
