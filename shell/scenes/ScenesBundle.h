#pragma once
#include <cstdint>
#include <string>

namespace Ruvo::Helpers {

enum class ScenesBundle : int32_t {
    LobbyMenu = 0,
    LobbyRuvanInfo = 1,
    AfterMatch = 2,
    DedicatedServer = 3,
    ClientResourcesMatchTypes = 4,
    ClientResourcesRuvansAndWeapons = 5,
    AuthorityResources = 6,
    AfterTournament = 7,
    TournamentInfo = 8,
    TournamentsLobby = 9,
};

// One scene to load: 0 replaces all loaded scenes, 1 is additive.
struct SceneToLoadData {
    std::string Name;
    int Mode = 0;
};

}  // namespace Ruvo::Helpers
