#pragma once
// What the match's client side needs of the tournaments subsystem: the tournament record of a
// match start, its played-match count, and the local tournaments' members data. Installed by
// its owner; until then counting changes nothing and the data is dropped.
#include <functional>
#include <string>

struct TournamentMatchData {
    std::string Id;
    bool IsLocal = false;
    int AllMatchesCount = 0;        // matches the tournament has
    int CompletedMatchesCount = 0;  // matches played in it
};

class TournamentMatchHooks {
public:
    // TournamentDataUtils.IncrementPlayedMatchType(data, matchTypeId): the updated record.
    static inline std::function<TournamentMatchData(const TournamentMatchData&, const std::string& matchTypeId)>
        IncrementPlayedMatchType = [](const TournamentMatchData& data, const std::string&) { return data; };
    // LocalTournamentsManager.UpdateTournamentData(tournamentId, membersData as JSON text).
    static inline std::function<void(const std::string& tournamentId, const std::string& membersDataJson)>
        UpdateLocalTournamentData = [](const std::string&, const std::string&) {};
};
