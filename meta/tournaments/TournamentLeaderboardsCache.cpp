/*
 * Stores leaderboard pages by tournament and page number, stamping each with the time it was set
 * so that lookups can refuse old ones.
 */
#include "meta/tournaments/TournamentLeaderboardsCache.h"

#include "engine/core/Time.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

// An unknown tournament, an unknown page and an expired page all give nullopt; a stored empty page
// gives an empty vector instead.
std::optional<std::vector<TournamentLeaderboardItemData>> TournamentLeaderboardsCache::Get(const std::string& tournamentId,
                                                                                          int page) const {
    const auto tournament = _pages.find(tournamentId);
    if (tournament == _pages.end()) return std::nullopt;
    const auto stored = tournament->second.find(page);
    if (stored == tournament->second.end()) return std::nullopt;
    // An expired page is not erased here; it stays until Set replaces it.
    if (Engine::Time::RealtimeSinceStartup() - stored->second.CacheTime > CacheDuration) return std::nullopt;
    return stored->second.Entries;
}

void TournamentLeaderboardsCache::Set(const std::string& tournamentId, int page,
                                      std::vector<TournamentLeaderboardItemData> entries) {
    // Creates missing map entries, or overwrites the page and restarts its age.
    _pages[tournamentId][page] = {std::move(entries), Engine::Time::RealtimeSinceStartup()};
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
