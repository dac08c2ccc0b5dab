#include "meta/tournaments/TournamentsInstall.h"

#include "backend/lobby/QuindleLobbyClient.h"
#include "contracts/tournaments/TournamentMatchHooks.h"
#include "engine/core/Log.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentsManager.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

void InstallTournaments() {
    TournamentMatchHooks::IncrementPlayedMatchType = [](const TournamentMatchData& data, const std::string& matchTypeId) {
        try {
            const TournamentDataClone after = TournamentDataUtils::IncrementPlayedMatchType(data.Id, matchTypeId);
            return TournamentMatchData{after.Id, after.IsLocal, after.GetAllMatchesCount(),
                                       after.GetAllCompleteMatchesCount()};
        } catch (const std::exception& e) {
            Engine::Log::Error("TournamentDataUtils: the played match of " + data.Id + " not counted: " + e.what());
            return data;
        }
    };
    TournamentMatchHooks::UpdateLocalTournamentData = [](const std::string& tournamentId, const std::string& membersJson) {
        try {
            Ruvo::Tournaments::LocalTournamentsManager::UpdateTournamentData(tournamentId,
                                                                             nlohmann::json::parse(membersJson));
        } catch (const std::exception& e) {
            Engine::Log::Error("LocalTournamentsManager: members data of " + tournamentId + " not taken: " + e.what());
        }
    };
    static bool registered = false;
    if (!registered) {
        TournamentsManager::RegisterMessages();
        registered = true;
    }
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
