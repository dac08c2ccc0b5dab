#pragma once
// Where a territory controller stands; its marker shows the holder's colour.
#include "match/arena/PlayerSpawnPoint.h"

namespace Ruvo::Match {

class TerritoryControllerMarker;

class TerritoryControllerSpawnPoint : public PlayerSpawnPoint {
public:
    TerritoryControllerMarker* _marker = nullptr;
    int _initialTeamId = -1;

    TerritoryControllerMarker* Marker() const { return _marker; }
    int InitialTeamId() const { return _initialTeamId; }
};

}  // namespace Ruvo::Match
