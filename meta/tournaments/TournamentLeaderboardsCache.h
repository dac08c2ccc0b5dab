#pragma once
// The leaderboard pages of the tournament info screen, per tournament and page, each kept for
// 120 s of real time from when it was stored. Lives for the whole run.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "meta/tournaments/TournamentMessages.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

struct TournamentLeaderboardPageCache {
    std::vector<TournamentLeaderboardItemData> Entries;
    double CacheTime = 0;  // real seconds since the application started
};

class TournamentLeaderboardsCache {
public:
    static constexpr double CacheDuration = 120;

    // The stored page when it was stored at most 120 s ago.
    std::optional<std::vector<TournamentLeaderboardItemData>> Get(const std::string& tournamentId, int page) const;
    // Stores the page with the current time, replacing an older one.
    void Set(const std::string& tournamentId, int page, std::vector<TournamentLeaderboardItemData> entries);
    void Clear() { _pages.clear(); }

private:
    std::map<std::string, std::map<int, TournamentLeaderboardPageCache>> _pages;
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
